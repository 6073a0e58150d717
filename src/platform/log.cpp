#include "platform/log.h"

#include <algorithm>
#include <filesystem>

namespace tw {

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

Log::~Log() {
    if (file_) std::fclose(file_);
}

bool Log::openFile(const std::string& path) {
    if (file_) std::fclose(file_);
    std::error_code ec;
    const auto dir = std::filesystem::path(path).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

void Log::write(LogLevel level, std::string_view line) {
    for (int l = 0; l <= static_cast<int>(level); ++l) ++counts_[l];
    const char* name = levelName(level);
    if (level >= stderrLevel_)
        std::fprintf(stderr, "[%s] %.*s\n", name, static_cast<int>(line.size()), line.data());
    if (file_) {
        std::fprintf(file_, "[%s] %.*s\n", name, static_cast<int>(line.size()), line.data());
        std::fflush(file_);
    }
    // Index loop: a listener may add another one while we iterate.
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second(level, line);
}

void Log::warningOnce(const std::string& id, std::string_view line) {
    if (said_.insert(id).second) warning(line);
}

int Log::addListener(Listener l) {
    listeners_.emplace_back(nextListener_, std::move(l));
    return nextListener_++;
}

void Log::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

}  // namespace tw
