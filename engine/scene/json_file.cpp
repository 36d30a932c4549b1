#include "engine/scene/json_file.h"

#include <unordered_set>

#include "engine/core/plain_file.h"

namespace engine {

namespace {

// Where the parser is inside the document while it reads: one frame per open object or array.
struct OpenValue {
  explicit OpenValue(bool object) : isObject(object) {}
  bool isObject;
  size_t nextIndex = 0;  // arrays: index of the next element
  std::string key;       // objects: the key being read
  std::unordered_set<std::string> keys;
};

// Watches a first reading of the text, before any tree is built: the nesting depth (every reader
// of the tree recurses, so a bounded depth keeps them off the stack's end) and keys given twice.
// It builds nothing, so it stays linear in the text; the parser's own callback form walks an
// object's whole parent at its end and grows with the square of a long list.
class TextChecker : public json::json_sax_t {
 public:
  std::vector<std::pair<json::json_pointer, std::string>> duplicates;
  bool tooDeep = false;
  json::json_pointer deepAt;
  std::optional<size_t> errorByte;  // a parse error's byte, when it has one
  std::string errorWhat;
  bool failed = false;

  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override { return open(true); }
  bool start_array(std::size_t) override { return open(false); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool key(string_t& k) override {
    OpenValue& top = stack_.back();
    if (!top.keys.insert(k).second) duplicates.emplace_back(pointerToTop(), k);
    top.key = k;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const json::exception& e) override {
    failed = true;
    errorWhat = e.what();
    if (auto* pe = dynamic_cast<const json::parse_error*>(&e)) errorByte = pe->byte;
    return false;
  }

 private:
  bool value() {
    if (!stack_.empty() && !stack_.back().isObject) stack_.back().nextIndex++;
    return true;
  }
  bool open(bool object) {
    value();
    stack_.emplace_back(object);
    if (stack_.size() > kMaxSceneJsonDepth) {
      tooDeep = true;
      deepAt = pointerToTop();
      return false;
    }
    return true;
  }
  bool close() {
    if (!stack_.empty()) stack_.pop_back();
    return true;
  }
  // The pointer to the innermost open object.
  json::json_pointer pointerToTop() const {
    json::json_pointer p;
    for (size_t i = 0; i + 1 < stack_.size(); ++i) {
      if (stack_[i].isObject) p /= stack_[i].key;
      else p /= stack_[i].nextIndex - 1;
    }
    return p;
  }
  std::vector<OpenValue> stack_;
};

// 1-based line and column of a 1-based byte offset.
std::pair<size_t, size_t> lineAndColumn(std::string_view text, size_t byte) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return {line, col};
}

// nlohmann's message without its "[json.exception...] parse error at ...: " preamble.
std::string parserReason(const std::string& what) {
  size_t colon = what.find(": ");
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace

std::optional<json> parseSceneJson(std::string_view text, const std::string& shownName, SceneErrors& errors) {
  TextChecker checker;
  json::sax_parse(text.begin(), text.end(), &checker);
  if (checker.failed) {
    std::string where;
    if (checker.errorByte) {
      auto [line, col] = lineAndColumn(text, *checker.errorByte);
      where = " at line " + std::to_string(line) + ", column " + std::to_string(col) + " (byte " + std::to_string(*checker.errorByte) + ")";
    }
    errors.push_back(SceneError{shownName, "", "", shownName + ": bad JSON" + where + ": " + parserReason(checker.errorWhat)});
    return std::nullopt;
  }
  if (checker.tooDeep) {
    std::string at = checker.deepAt.to_string();
    if (at.size() > 80) at = at.substr(0, 77) + "...";
    errors.push_back(SceneError{shownName, "", "",
                                shownName + ": values are nested more than " + std::to_string(kMaxSceneJsonDepth) +
                                    " levels deep (at \"" + at + "\")"});
    return std::nullopt;
  }
  // The text is known to be good JSON of a sane depth.
  json root = json::parse(text.begin(), text.end());
  for (auto& [where, key] : checker.duplicates) {
    std::string object = objectPathAt(root, where);
    errors.push_back(SceneError{shownName, object, key,
                                shownName + ": " + (object.empty() ? std::string() : "object '" + object + "': ") + "key '" + key +
                                    "' is given twice in the same JSON object (at \"" + where.to_string() +
                                    "\"); only the last one would count"});
  }
  return root;
}

std::optional<std::string> readTextFile(const std::filesystem::path& file, const std::string& shownName, SceneErrors& errors) {
  std::string text, why;
  FileRead r = readRegularFile(file, kMaxSceneFileBytes, text, why);
  if (r == FileRead::Read) return text;
  errors.push_back(SceneError{shownName, "", "", shownName + ": cannot be read: " + (r == FileRead::Missing ? "there is no such file" : why)});
  return std::nullopt;
}

std::string objectPathAt(const json& root, const json::json_pointer& at) {
  // Walk the pointer from the top, naming every object entry it passes ("objects"/"children"
  // elements and a prefab's root object).
  std::vector<std::string> parts;
  for (json::json_pointer p = at; !p.empty(); p = p.parent_pointer()) parts.insert(parts.begin(), p.back());
  std::string path;
  auto addName = [&](const json& node) {
    if (!node.is_object()) return;
    auto n = node.find("name");
    std::string name = n != node.end() && n->is_string() ? n->get<std::string>()
                       : node.contains("prefab") && node["prefab"].is_string() ? node["prefab"].get<std::string>()
                                                                                : "?";
    path += (path.empty() ? "" : "/") + name;
  };
  const json* node = &root;
  if (!root.contains("objects")) addName(root);
  std::string parentKey;
  for (auto& part : parts) {
    if (node->is_object()) {
      auto it = node->find(part);
      if (it == node->end()) break;
      parentKey = part;
      node = &*it;
    } else if (node->is_array()) {
      size_t i = 0;
      for (char c : part) i = i * 10 + size_t(c - '0');
      if (i >= node->size()) break;
      node = &(*node)[i];
      if (parentKey == "objects" || parentKey == "children") addName(*node);
      parentKey.clear();
    } else {
      break;
    }
  }
  return path;
}

}  // namespace engine
