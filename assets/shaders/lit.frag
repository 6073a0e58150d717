// Soft toy-like shading: wrapped diffuse between the ambient tint and the light colour,
// a gentle highlight and a light rim so pastel shapes read well on a small screen.
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;

uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec3 uLightDir;    // the way the light travels
uniform vec3 uLightColor;  // colour times intensity
uniform vec3 uAmbient;     // colour times intensity
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float glossiness;
uniform float rim;

out vec4 fragColor;

void main() {
    vec3 n = normalize(vNormal);
    vec3 toLight = -normalize(uLightDir);
    vec3 toEye = normalize(uCameraPos - vWorld);
    float ndl = dot(n, toLight);
    float wrapped = clamp(ndl * 0.5 + 0.5, 0.0, 1.0);
    float diffuse = wrapped * wrapped;
    vec4 base = uColor * texture(uMainTex, vUv);
    vec3 ambient = uAmbient * (0.85 + 0.15 * n.y);
    vec3 lit = base.rgb * mix(ambient, uLightColor, diffuse);
    vec3 h = normalize(toLight + toEye);
    float shininess = mix(8.0, 96.0, clamp(glossiness, 0.0, 1.0));
    float spec = pow(max(dot(n, h), 0.0), shininess) * glossiness * step(0.0, ndl);
    float edge = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * rim;
    vec3 color = lit + uLightColor * spec * 0.6 + vec3(edge) * 0.5;
    float d = length(uCameraPos - vWorld);
    float fog = 1.0 - exp(-uFogDensity * uFogDensity * d * d);
    fragColor = vec4(mix(color, uFogColor, clamp(fog, 0.0, 0.6)), base.a);
}
