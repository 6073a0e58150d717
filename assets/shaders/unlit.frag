// Flat colour times texture, no light.
in vec3 vNormal;
in vec2 vUv;
in vec3 vAdd;
in float vFog;

uniform vec4 uColor;
uniform sampler2D uMainTex;

out vec4 fragColor;

void main() {
    fragColor = uColor * texture(uMainTex, vUv);
}
