// A round soft-edged dot.
in vec2 vCorner;
in vec4 vColor;

uniform vec4 uScreenTint;  // a plain colour over the whole picture, alpha its cover

out vec4 fragColor;

void main() {
    float r = length(vCorner);
    float a = 1.0 - smoothstep(0.6, 1.0, r);
    if (a <= 0.0) discard;
    fragColor = vec4(mix(vColor.rgb, uScreenTint.rgb, uScreenTint.a), vColor.a * a);
}
