in vec3 vColor;

uniform vec4 uScreenTint;  // a plain colour over the whole picture, alpha its cover

out vec4 fragColor;

void main() {
    fragColor = vec4(mix(vColor, uScreenTint.rgb, uScreenTint.a), 1.0);
}
