// Quads of one colour (no picture): no texture read.
in vec2 vUv;
in vec4 vColor;

out vec4 fragColor;

void main() {
    fragColor = vColor;
}
