// The scene drawn at half size behind a screen, stretched over the window (bilinear).
in vec2 vUv;
in vec4 vColor;

uniform sampler2D uTexture;

out vec4 fragColor;

void main() {
    fragColor = vec4(texture(uTexture, vUv).rgb, 1.0);
}
