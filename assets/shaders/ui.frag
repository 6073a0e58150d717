// Pictures take their colour from the texture; glyphs take their coverage from its red channel.
in vec2 vUv;
in vec4 vColor;

uniform sampler2D uTexture;
uniform int uGlyphs;

out vec4 fragColor;

void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = uGlyphs == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
