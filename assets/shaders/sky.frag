// Vertical fade from the horizon colour up to the background colour.
in float vHeight;

uniform vec4 uTop;
uniform vec4 uBottom;

out vec4 fragColor;

void main() {
    float t = smoothstep(0.0, 1.0, vHeight);
    fragColor = vec4(mix(uBottom.rgb, uTop.rgb, t), 1.0);
}
