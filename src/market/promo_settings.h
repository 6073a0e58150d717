#pragma once
// The accepted promo code as assets/settings.json holds it: never the code itself, only the
// SHA-256 of its upper-case form, as 64 hex digits:
//     "promo": {"acceptedCodeSha256": "…"}
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The digest in lower-case hex, or "" (no code is accepted) when the setting is missing or
// bad; each problem is one line naming the file and the field.
std::string acceptedPromoDigest(const nlohmann::json& settings, const std::string& file, std::vector<std::string>& problems);
