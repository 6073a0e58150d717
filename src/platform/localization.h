#pragma once
// Localization lookup: tables of keys × languages read from a named resource.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/json_cache.h"

namespace tw {

class Log;

class Localization {
public:
    using Listener = std::function<void()>;

    Localization(Log& log, std::string directory) : log_(log), directory_(std::move(directory)) {}

    // Reads `<directory>/<name>.json`; false (with a log line) when missing or malformed,
    // in which case the tables already read stay.
    bool readTables(const std::string& resourceName);
    // Makes `language` current (kept even when the tables do not hold it) and tells listeners.
    void setLanguage(const std::string& language);
    const std::string& language() const { return language_; }
    // The key's text in the current language; the key itself (and a log line) when missing.
    std::string text(const std::string& key) const;
    bool hasLanguage(const std::string& language) const;
    const std::vector<std::string>& languages() const { return languages_; }
    const std::map<std::string, std::map<std::string, std::string>>& tables() const { return tables_; }

    int subscribe(Listener l);
    void unsubscribe(int id);

    // Where the device tells its language: the environment and the platform's preferred
    // locales (replaceable, so the choice is tested without touching the process).
    struct LocaleSources {
        std::function<const char*(const char*)> env;         // getenv when empty
        std::function<std::vector<std::string>()> platform;  // the browser's languages when empty
    };
    // The device's language among `supported`, in the usual order: the first supported entry
    // of LANGUAGE, else the first set one of LC_ALL, LC_MESSAGES and LANG ("C" and "POSIX"
    // mean English), else the first supported platform locale. "" when none names one.
    static std::string preferredLanguage(const std::vector<std::string>& supported, const LocaleSources& from = {});
    // Maps a locale code such as "de_DE.UTF-8", "ru" or "C" to a language name ("" if unknown).
    static std::string languageOfLocale(const std::string& locale);

private:
    Log& log_;
    std::string directory_;
    std::string language_ = "English";
    std::vector<std::string> languages_;
    std::map<std::string, std::map<std::string, std::string>> tables_;  // key → language → text
    JsonTree tablesFrom_;  // the parsed file the tables were made from
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

}  // namespace tw
