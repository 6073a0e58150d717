#pragma once
// A texture asset: a picture under assets/textures/ by name. The engine side knows only its
// name, file and sampling settings; the windowed renderer decodes and uploads the pixels.
#include <memory>
#include <string>

#include <glm/vec4.hpp>

namespace tw {

enum class TextureWrapMode { Repeat, Clamp };
enum class FilterMode { Point, Bilinear };

class Texture {
public:
    Texture(std::string name, std::string file) : name_(std::move(name)), file_(std::move(file)) {}

    const std::string& name() const { return name_; }
    // Full path of the picture file.
    const std::string& file() const { return file_; }

    // Shared by every material that uses the texture: changing it changes all of them.
    TextureWrapMode wrapMode() const { return wrapMode_; }
    void setWrapMode(TextureWrapMode m) { wrapMode_ = m; }
    FilterMode filterMode() const { return filterMode_; }
    void setFilterMode(FilterMode m) { filterMode_ = m; }

    // Nine-slice border in pixels (left, bottom, right, top): UI images stretch only the
    // middle, so rounded corners keep their shape. All zero: stretched whole.
    const glm::vec4& border() const { return border_; }
    void setBorder(const glm::vec4& b) { border_ = b; }

    // Pixel size; 0 until a backend has read the picture.
    int width() const { return width_; }
    int height() const { return height_; }
    void setSize(int w, int h) { width_ = w, height_ = h; }

private:
    std::string name_, file_;
    TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
    FilterMode filterMode_ = FilterMode::Bilinear;
    glm::vec4 border_{0.f};
    int width_ = 0, height_ = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

const char* wrapModeName(TextureWrapMode m);

}  // namespace tw
