// Reading one content file as JSON with limits: any parser error (syntax, a
// number out of range, nesting too deep) becomes one line naming the file,
// the object path and the field it happened in. Objects may nest
// (`children`) at most kMaxDepth levels, and so may the values of one field,
// so nothing later recurses without bound.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace hh {

enum class ContentFile { scene, include, sprites };

constexpr int kMaxDepth = 64;

/// Parses `text`; false with the message in `error`.
bool readJson(const std::string& text, const std::string& file, ContentFile kind, nlohmann::json& out,
              std::string& error);

/// `s` in double quotes, control characters shown as escapes, and cut in the
/// middle when long, so a message stays one readable line.
std::string inQuotes(std::string_view s);

/// "file: object "path", field "field": why", leaving out what is empty.
std::string contentError(const std::string& file, const std::string& objectPath, const std::string& field,
                         const std::string& why);

}  // namespace hh
