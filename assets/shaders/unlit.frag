// Flat colour times texture, no light.
in vec3 vNormal;
in vec2 vUv;
in vec3 vAdd;
in float vFog;

uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec4 uScreenTint;  // a plain colour over the whole picture, alpha its cover

out vec4 fragColor;

void main() {
    vec4 c = uColor * texture(uMainTex, vUv);
    fragColor = vec4(mix(c.rgb, uScreenTint.rgb, uScreenTint.a), c.a);
}
