// A soft see-through shadow; the stencil test keeps overlapping parts from darkening twice.
uniform vec4 uColor;
uniform float shadowAlpha;

out vec4 fragColor;

void main() {
    fragColor = vec4(uColor.rgb * 0.25, shadowAlpha * uColor.a);
}
