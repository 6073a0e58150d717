// A soft see-through shadow; the stencil test keeps overlapping parts from darkening twice.
uniform vec4 uColor;
uniform float shadowAlpha;
uniform vec4 uScreenTint;  // a plain colour over the whole picture, alpha its cover

out vec4 fragColor;

void main() {
    fragColor = vec4(mix(uColor.rgb * 0.25, uScreenTint.rgb, uScreenTint.a), shadowAlpha * uColor.a);
}
