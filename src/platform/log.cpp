/*
 * Sends each line through write, which counts it, prints it to stderr if its level passes, stores
 * it and then calls the listeners. Storing means the open file or, before the first openFile, the
 * early buffer. openFile puts that buffer at the head of the file and ends the buffering for good,
 * even when opening fails.
 */
#include "platform/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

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

Log::Log() { early_.reserve(kEarlyBytes); }

Log::~Log() {
    if (file_) std::fclose(file_);
}

bool Log::openFile(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    // Only in a folder that exists, and private from the first byte: the log names the
    // player's files.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd >= 0) {
        struct stat st {};
        // The mode given to open counts only for a file it creates, so an existing regular file
        // open to others is narrowed here.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077)) ::fchmod(fd, 0600);
        file_ = ::fdopen(fd, "w");
        // fdopen takes over the descriptor only on success; after a failure it is still ours to
        // close.
        if (!file_) ::close(fd);
    }
    if (file_) {
        std::fwrite(early_.data(), 1, early_.size(), file_);
        std::fflush(file_);
    }
    early_.clear();
    early_.shrink_to_fit();
    earlyDone_ = true;
    return file_ != nullptr;
}

void Log::write(LogLevel level, std::string_view line) {
    // Counts are cumulative: a Warning line raises Debug, Info and Warning, so count reads one
    // slot for "at or above".
    for (int l = 0; l <= static_cast<int>(level); ++l) ++counts_[l];
    const char* name = levelName(level);
    if (level >= stderrLevel_)
        std::fprintf(stderr, "[%s] %.*s\n", name, static_cast<int>(line.size()), line.data());
    if (file_) {
        std::fprintf(file_, "[%s] %.*s\n", name, static_cast<int>(line.size()), line.data());
        std::fflush(file_);
    } else if (!earlyDone_ && earlyLines_ < kEarlyLines) {
        // The 4 covers "[", "] " and the newline: a 10-byte info line takes 4 + 10 + 4 = 18 bytes.
        const std::size_t bytes = std::char_traits<char>::length(name) + line.size() + 4;
        if (early_.size() + bytes <= kEarlyBytes) {
            early_.append("[").append(name).append("] ").append(line).append("\n");
            ++earlyLines_;
        } else {
            earlyLines_ = kEarlyLines;  // full: the head stays whole, never with a gap
        }
    }
    // Index loop: a listener may add another one while we iterate.
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second(level, line);
}

void Log::warningOnce(const std::string& id, std::string_view line) {
    // Only the id decides: a later line with the same id is dropped even if its text differs.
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
