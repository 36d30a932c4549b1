#include "engine/scene/json_file.h"

#include <fstream>
#include <sstream>

namespace engine {

namespace {

// Where the parser is inside the document while it reads: one frame per open object or array.
struct OpenValue {
  explicit OpenValue(bool object) : isObject(object) {}
  bool isObject;
  size_t nextIndex = 0;  // arrays: index of the next element
  std::string key;       // objects: the key being read
  std::vector<std::string> keys;
};

// Tracks the parser's position so a repeated key can be reported with its place.
class DuplicateKeyFinder {
 public:
  std::vector<std::pair<json::json_pointer, std::string>> found;

  // The parser callback: never filters, only watches.
  bool operator()(int, json::parse_event_t ev, json& parsed) {
    switch (ev) {
      case json::parse_event_t::object_start:
        enterElement();
        stack_.emplace_back(true);
        break;
      case json::parse_event_t::array_start:
        enterElement();
        stack_.emplace_back(false);
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        if (!stack_.empty()) stack_.pop_back();
        break;
      case json::parse_event_t::key: noteKey(parsed.get_ref<const std::string&>()); break;
      case json::parse_event_t::value: enterElement(); break;
    }
    return true;
  }

 private:
  void enterElement() {
    if (!stack_.empty() && !stack_.back().isObject) stack_.back().nextIndex++;
  }
  void noteKey(const std::string& k) {
    OpenValue& top = stack_.back();
    for (auto& seen : top.keys)
      if (seen == k) found.emplace_back(pointerToTop(), k);
    top.keys.push_back(k);
    top.key = k;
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
  DuplicateKeyFinder finder;
  json root;
  try {
    root = json::parse(text.begin(), text.end(), std::ref(finder));
  } catch (const json::parse_error& e) {
    auto [line, col] = lineAndColumn(text, e.byte);
    errors.push_back(SceneError{shownName, "", "",
                                shownName + ": bad JSON at line " + std::to_string(line) + ", column " + std::to_string(col) +
                                    " (byte " + std::to_string(e.byte) + "): " + parserReason(e.what())});
    return std::nullopt;
  }
  for (auto& [where, key] : finder.found) {
    std::string object = objectPathAt(root, where);
    errors.push_back(SceneError{shownName, object, key,
                                shownName + ": " + (object.empty() ? std::string() : "object '" + object + "': ") + "key '" + key +
                                    "' is given twice in the same JSON object (at \"" + where.to_string() +
                                    "\"); only the last one would count"});
  }
  return root;
}

std::optional<std::string> readTextFile(const std::filesystem::path& file, const std::string& shownName, SceneErrors& errors) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    errors.push_back(SceneError{shownName, "", "", shownName + ": cannot be read"});
    return std::nullopt;
  }
  std::ostringstream s;
  s << in.rdbuf();
  return std::move(s).str();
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
      size_t i = std::stoul(part);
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
