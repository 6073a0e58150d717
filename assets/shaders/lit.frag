// Soft toy-like shading: wrapped diffuse between the ambient tint and the light colour,
// plus the highlight and rim from the vertices, fading into the haze with distance.
in vec3 vNormal;
in vec2 vUv;
in vec3 vAdd;
in float vFog;

uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec3 uToLight;     // unit vector towards the light
uniform vec3 uLightColor;  // colour times intensity
uniform vec3 uAmbient;     // colour times intensity
uniform vec3 uFogColor;

out vec4 fragColor;

void main() {
    vec3 n = normalize(vNormal);
    float wrapped = clamp(dot(n, uToLight) * 0.5 + 0.5, 0.0, 1.0);
    vec4 base = uColor * texture(uMainTex, vUv);
    vec3 ambient = uAmbient * (0.85 + 0.15 * n.y);
    vec3 color = base.rgb * mix(ambient, uLightColor, wrapped * wrapped) + vAdd;
    fragColor = vec4(mix(color, uFogColor, vFog), base.a);
}
