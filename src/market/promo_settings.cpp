/*
 * Checks the promo section of already parsed settings and returns a normalised digest. A fault in
 * the section ends the check with an empty string and one problem line, while unknown fields are
 * only reported.
 */
#include "market/promo_settings.h"

#include <algorithm>
#include <cctype>

std::string acceptedPromoDigest(const nlohmann::json& settings, const std::string& file, std::vector<std::string>& problems) {
    // Builds one line for a fatal problem, for example "settings.json: promo: missing; no promo
    // code is accepted".
    const auto problem = [&](const std::string& field, const std::string& what) {
        problems.push_back(file + ": " + field + ": " + what + "; no promo code is accepted");
    };
    if (!settings.is_object() || !settings.contains("promo")) {
        problem("promo", "missing");
        return "";
    }
    const nlohmann::json& promo = settings["promo"];
    if (!promo.is_object()) {
        problem("promo", "expected an object");
        return "";
    }
    for (const auto& [key, value] : promo.items())
        if (key != "acceptedCodeSha256") problems.push_back(file + ": promo." + key + ": unknown field, ignored");
    const auto it = promo.find("acceptedCodeSha256");
    if (it == promo.end()) {
        problem("promo.acceptedCodeSha256", "missing");
        return "";
    }
    // A value that is not text becomes "", which then fails the length check below.
    std::string hex = it->is_string() ? it->get<std::string>() : "";
    const bool ok = hex.size() == 64 && std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c); });
    if (!ok) {
        // The value is not quoted: it might be the code itself, put there by mistake.
        problem("promo.acceptedCodeSha256", "expected the SHA-256 of the upper-case code as 64 hex digits");
        return "";
    }
    // The caller compares digests as exact strings, so "AB" and "ab" must come out the same here.
    std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return hex;
}
