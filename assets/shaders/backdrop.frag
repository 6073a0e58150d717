// The scene drawn offscreen, laid over the window: copied texel for pixel, or stretched
// (bilinear) from half size. A plain texture read with nothing after it is what llvmpipe
// runs on its fast path (and Mesa 22's copy there swaps red and blue when the alpha is
// replaced, so it goes through as drawn).
in vec2 vUv;
in vec4 vColor;

uniform sampler2D uTexture;

out vec4 fragColor;

void main() {
    fragColor = texture(uTexture, vUv);
}
