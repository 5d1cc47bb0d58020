// The element tree built from Expat's callbacks.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include "xml_tree_impl.h"

namespace {

thread_local int g_last_error = VEX_XML_OK;

int Fail(int code) {
  g_last_error = code;
  return 0;
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Expat's ISO-8859-1 decoder and an unknown encoding whose map is the identity give the same
// code points, but not the same character classes: ISO-8859-1 lets 0xAA, 0xB5 and 0xBA start
// and continue names, while the identity map allows them nowhere in a name. Everywhere else
// (texts, attribute values, comments, the XML declaration) the two read every byte alike.
bool HasLatin1OnlyNameCharacter(const char* utf8) {
  for (const char* at = std::strchr(utf8, '\xC2'); at != nullptr;
       at = std::strchr(at + 1, '\xC2')) {
    if (at[1] == '\xAA' || at[1] == '\xB5' || at[1] == '\xBA') return true;
  }
  return false;
}

// Whether Expat, told that a document is ISO-8859-1, reads its start as that: it still looks
// for a byte-order mark or the zero bytes of UTF-16 there, which it never does for an encoding
// it had to ask a handler for.
bool StartsAsSingleBytes(const char* data, std::size_t size) {
  if (size < 2) return false;
  const unsigned char first = static_cast<unsigned char>(data[0]);
  return first != 0x00 && first != 0xEF && first != 0xFE && first != 0xFF && data[1] != '\0';
}

// Element names repeat all through a document: each distinct name is stored once, filtered,
// with a header in front whose last member is its key (see NameKeyOf), and every element with
// that name points at it.
//
// Documents also repeat their shapes: the name that followed a name last time (as the next
// sibling of an element of that name, or as the first child of one) mostly follows it again.
// The header keeps those two, so that most start tags need one comparison, not a look-up.
struct NameHeader {
  const char* raw;     // the name as Expat gives it
  char* next_sibling;  // the last name seen after an element of this name, or null
  char* first_child;   // the last name seen as the first child of one, or null
  std::uint64_t key;   // NameKeyOf reads it just before the name
};
static_assert(sizeof(NameHeader) == 32 && offsetof(NameHeader, key) == 24,
              "the key lies just before the name");

NameHeader& HeaderOf(char* interned) {
  return *reinterpret_cast<NameHeader*>(interned - sizeof(NameHeader));
}

class NameTable {
 public:
  // Intern, trying first the name predicted for this place; the prediction is updated.
  char* InternAt(vex_xml_tree& tree, const char* name, char** prediction,
                 vex_xml_string_filter filter) {
    char* guess = *prediction;
    if (guess == nullptr || std::strcmp(HeaderOf(guess).raw, name) != 0) {
      guess = Intern(tree, name, filter);
      *prediction = guess;
    }
    return guess;
  }

  char* Intern(vex_xml_tree& tree, const char* name, vex_xml_string_filter filter) {
    const std::size_t length = std::strlen(name);
    const std::uint64_t key = vex_xml_store::NameKey(name, length);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash(key, length) & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.stored == nullptr) return Add(slot, tree, name, key, length, filter);
      // The key holds the first 8 bytes, so only longer names need their tails compared.
      if (slot.key == key && slot.length == length &&
          (length <= sizeof key ||
           std::memcmp(slot.raw + sizeof key, name + sizeof key, length - sizeof key) == 0)) {
        return slot.stored;
      }
    }
  }

 private:
  struct Slot {
    std::uint64_t key = 0;  // of the name as Expat gives it
    std::size_t length = 0;
    const char* raw = nullptr;  // the name as Expat gives it
    char* stored = nullptr;     // as the tree keeps it, filtered
  };

  static std::size_t Hash(std::uint64_t key, std::size_t length) {
    return static_cast<std::size_t>(
        ((key ^ (static_cast<std::uint64_t>(length) << 56)) * 0x9E3779B97F4A7C15ull) >> 32);
  }

  char* Add(Slot& slot, vex_xml_tree& tree, const char* name, std::uint64_t key, std::size_t length,
            vex_xml_string_filter filter) {
    void* record = tree.arena.Allocate(sizeof(NameHeader) + length + 1, alignof(NameHeader));
    auto* header = new (record) NameHeader{};
    char* stored = static_cast<char*>(record) + sizeof(NameHeader);
    std::memcpy(stored, name, length);
    stored[length] = '\0';
    if (filter != nullptr) filter(stored, length);
    vex_xml_store::SetNameKey(stored);
    tree.names.push_back(stored);
    header->raw = filter != nullptr ? tree.arena.Copy(name, length) : stored;
    slot = {key, length, header->raw, stored};
    if (++used_ * 2 > slots_.size()) Grow();
    return stored;
  }

  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.stored == nullptr) continue;
      std::size_t i = Hash(slot.key, slot.length) & mask;
      while (slots_[i].stored != nullptr) i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_ = std::vector<Slot>(64);
  std::size_t used_ = 0;
};

}  // namespace

struct vex_xml_parser {
  XML_Parser expat = nullptr;
  bool trim = false;
  bool used = false;
  bool out_of_memory = false;
  vex_xml_string_filter filter = nullptr;
  std::unique_ptr<vex_xml_tree> tree;
  NameTable names;
  // Elements whose end tag is still to come, with the last child each has so far and its text.
  // A text goes straight into the arena and grows there while nothing else is allocated in
  // between; once a child interrupts it, the rest is gathered in spill.
  struct Open {
    // Built in place: a copy of a temporary here is read back before its stores have landed.
    explicit Open(vex_xml_element* opened) : element(opened) {}
    vex_xml_element* element;
    vex_xml_element* last_child = nullptr;
    char* text = nullptr;
    std::size_t length = 0;
    bool spilled = false;
  };
  std::vector<Open> open;
  std::vector<std::string> spill;  // by depth

  // The encoding forced on every document, through the handler for unknown encodings.
  std::string forced_name;
  XML_UnknownEncodingHandler forced_handler = nullptr;
  // The forced encoding maps every byte to the code point of the same value. Such a document is
  // read with Expat's own ISO-8859-1 decoder, which gives the same code points for a fraction of
  // the work, and read again under the forced encoding whenever the two readings may differ: when
  // Expat reports any error (its code and place must be the forced reading's), and when a name
  // holds a character that only ISO-8859-1 allows in names or a document type declaration
  // brings in names Expat keeps to itself.
  bool bytes_are_code_points = false;
  bool latin1 = false;    // this document is being read as ISO-8859-1
  bool diverted = false;  // and it must be read again under the forced encoding

  // Runs a callback body; memory exhaustion stops the parse instead of unwinding through Expat.
  template <typename Body>
  void Guard(Body body) {
    try {
      body();
    } catch (const std::bad_alloc&) {
      out_of_memory = true;
      XML_StopParser(expat, XML_FALSE);
    }
  }

  // A stored copy of a string, filtered; kept receives its final length.
  char* Keep(const char* text, std::size_t length, std::size_t* kept) {
    char* copy = tree->arena.Copy(text, length);
    *kept = filter != nullptr ? filter(copy, length) : length;
    return copy;
  }
  char* Keep(const char* text) {
    std::size_t kept = 0;
    return Keep(text, std::strlen(text), &kept);
  }

  void AddText(const char* piece, std::size_t length) {
    Open& current = open.back();
    if (!current.spilled) {
      if (current.text == nullptr) {
        current.text = tree->arena.Copy(piece, length);
        current.length = length;
        return;
      }
      if (tree->arena.TryExtend(current.text, current.length, piece, length)) {
        current.length += length;
        return;
      }
      spill[open.size() - 1].assign(current.text, current.length);
      current.spilled = true;
    }
    spill[open.size() - 1].append(piece, length);
  }

  // The element's text, trimmed when asked, or null when it has none.
  char* FinishText(Open& current) {
    const char* text = current.spilled ? spill[open.size() - 1].data() : current.text;
    std::size_t end = current.spilled ? spill[open.size() - 1].size() : current.length;
    if (text == nullptr) return nullptr;
    std::size_t begin = 0;
    if (trim) {
      while (end > 0 && IsXmlSpace(text[end - 1])) --end;
      while (begin < end && IsXmlSpace(text[begin])) ++begin;
    }
    if (end == begin) return nullptr;
    std::size_t kept = 0;
    if (current.spilled) return Keep(text + begin, end - begin, &kept);
    current.text[end] = '\0';
    if (filter != nullptr) filter(current.text + begin, end - begin);
    return current.text + begin;
  }

  static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* self = static_cast<vex_xml_parser*>(data);
    self->Guard([&] {
      vex_xml_element* element = self->tree->elements.Add();
      if (self->open.empty()) {
        element->name = self->names.Intern(*self->tree, name, self->filter);
      } else {
        const Open& parent = self->open.back();
        char** prediction = parent.last_child != nullptr
                                ? &HeaderOf(parent.last_child->name).next_sibling
                                : &HeaderOf(parent.element->name).first_child;
        element->name = self->names.InternAt(*self->tree, name, prediction, self->filter);
      }
      std::size_t count = 0;
      bool divert = false;
      while (attributes[2 * count] != nullptr) ++count;
      if (count > 0) {
        element->attributes = static_cast<vex_xml_attribute*>(self->tree->arena.Allocate(
            (count + 1) * sizeof(vex_xml_attribute), alignof(vex_xml_attribute)));
        for (std::size_t i = 0; i < count; ++i) {
          element->attributes[i] = {self->Keep(attributes[2 * i]),
                                    self->Keep(attributes[2 * i + 1])};
          if (self->latin1 && HasLatin1OnlyNameCharacter(attributes[2 * i])) divert = true;
        }
        element->attributes[count] = {nullptr, nullptr};
      }
      if (!self->open.empty()) {
        Open& parent = self->open.back();
        element->parent = parent.element;
        if (parent.last_child != nullptr) {
          parent.last_child->next_sibling = element;
        } else {
          parent.element->first_child = element;
        }
        parent.last_child = element;
      }
      if (self->spill.size() <= self->open.size()) self->spill.emplace_back();
      self->open.emplace_back(element);
      // Stopped only now, with the element open: Expat may still report its end.
      if (divert) self->Divert();
    });
  }

  static void XMLCALL OnEnd(void* data, const XML_Char*) {
    auto* self = static_cast<vex_xml_parser*>(data);
    self->Guard([&] {
      Open& current = self->open.back();
      current.element->text = self->FinishText(current);
      self->open.pop_back();
    });
  }

  static void XMLCALL OnText(void* data, const XML_Char* text, int length) {
    auto* self = static_cast<vex_xml_parser*>(data);
    if (self->open.empty()) return;
    self->Guard([&] { self->AddText(text, static_cast<std::size_t>(length)); });
  }

  static void XMLCALL OnDeclaration(void* data, const XML_Char* version, const XML_Char* encoding,
                                    int standalone) {
    auto* self = static_cast<vex_xml_parser*>(data);
    self->Guard([&] {
      vex_xml_tree& tree = *self->tree;
      tree.has_declaration = true;
      vex_xml_store::Arena& arena = tree.arena;
      tree.version = version != nullptr ? arena.Copy(version, std::strlen(version)) : nullptr;
      tree.encoding = encoding != nullptr ? arena.Copy(encoding, std::strlen(encoding)) : nullptr;
      tree.standalone = standalone;
    });
  }

  static void XMLCALL OnInstruction(void* data, const XML_Char* target, const XML_Char*) {
    auto* self = static_cast<vex_xml_parser*>(data);
    if (HasLatin1OnlyNameCharacter(target)) self->Divert();
  }

  static void XMLCALL OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*,
                                int) {
    static_cast<vex_xml_parser*>(data)->Divert();
  }

  void Divert() {
    diverted = true;
    XML_StopParser(expat, XML_FALSE);
  }

  // Elements, texts and the declaration; no external-entity handler, so external entities are
  // never fetched.
  void InstallHandlers() {
    XML_SetUserData(expat, this);
    XML_SetElementHandler(expat, OnStart, OnEnd);
    XML_SetCharacterDataHandler(expat, OnText);
    XML_SetXmlDeclHandler(expat, OnDeclaration);
  }

  void Force(const char* name, XML_UnknownEncodingHandler handler, bool identity) {
    forced_name = name != nullptr ? name : "";
    forced_handler = handler;
    bytes_are_code_points = identity && name != nullptr;
    XML_SetUnknownEncodingHandler(expat, handler, nullptr);
    XML_SetEncoding(expat, name);
  }

  // Picks the decoder for a document that starts with these bytes; before the first parse.
  void ChooseDecoder(const char* start, std::size_t size) {
    if (!bytes_are_code_points || !StartsAsSingleBytes(start, size)) return;
    if (XML_SetEncoding(expat, "ISO-8859-1") != XML_STATUS_OK) return;
    XML_SetProcessingInstructionHandler(expat, OnInstruction);
    XML_SetStartDoctypeDeclHandler(expat, OnDoctype);
    latin1 = true;
  }

  // Whether the document just read (or not) as ISO-8859-1 must be read again under the forced
  // encoding. A failure to read the stream itself is no matter of decoding.
  bool MustReadAgain(bool read) const {
    if (!latin1) return false;
    if (!read) return g_last_error != VEX_XML_IO;
    if (diverted) return true;
    for (char* name : tree->names) {
      if (HasLatin1OnlyNameCharacter(HeaderOf(name).raw)) return true;
    }
    return false;
  }

  // Back to the start of the document under the forced encoding, with nothing kept of the
  // first reading.
  bool ReadAgainForced() {
    if (XML_ParserReset(expat, nullptr) != XML_TRUE) return Fail(VEX_XML_NO_MEMORY);
    InstallHandlers();
    XML_SetUnknownEncodingHandler(expat, forced_handler, nullptr);
    if (XML_SetEncoding(expat, forced_name.c_str()) != XML_STATUS_OK) {
      return Fail(VEX_XML_NO_MEMORY);
    }
    latin1 = false;
    diverted = false;
    out_of_memory = false;
    open.clear();
    names = NameTable();
    tree = std::make_unique<vex_xml_tree>();
    return true;
  }

  // Takes the document's one use of the parser.
  bool Begin() {
    if (used) return false;
    used = true;
    tree = std::make_unique<vex_xml_tree>();
    return true;
  }

  // One chunk through Expat; false stops the load with the error recorded.
  bool Feed(const char* data, std::size_t size, bool final) {
    if (XML_Parse(expat, data, static_cast<int>(size), final ? XML_TRUE : XML_FALSE) ==
        XML_STATUS_OK) {
      return true;
    }
    Fail(out_of_memory ? VEX_XML_NO_MEMORY : VEX_XML_EXPAT);
    return false;
  }

  bool FeedAll(const char* data, std::size_t size) {
    std::size_t done = 0;
    do {
      const std::size_t chunk = std::min<std::size_t>(size - done, VEX_XML_CHUNK_SIZE);
      const bool final = done + chunk == size;
      if (!Feed(data + done, chunk, final)) return false;
      done += chunk;
    } while (done < size);
    return true;
  }

  // The stream to its end through Expat, in chunks read into Expat's own buffer; the decoder is
  // chosen on the first chunk when choose is set.
  bool FeedStream(FILE* stream, bool choose) {
    for (bool first = true;; first = false) {
      void* buffer = XML_GetBuffer(expat, VEX_XML_CHUNK_SIZE);
      if (buffer == nullptr) return Fail(VEX_XML_NO_MEMORY);
      const std::size_t read = std::fread(buffer, 1, VEX_XML_CHUNK_SIZE, stream);
      if (std::ferror(stream)) return Fail(VEX_XML_IO);
      if (first && choose) ChooseDecoder(static_cast<const char*>(buffer), read);
      const bool final = read < VEX_XML_CHUNK_SIZE;
      if (XML_ParseBuffer(expat, static_cast<int>(read), final ? XML_TRUE : XML_FALSE) !=
          XML_STATUS_OK) {
        return Fail(out_of_memory ? VEX_XML_NO_MEMORY : VEX_XML_EXPAT);
      }
      if (final) return true;
    }
  }

  int Finish() {
    open.clear();
    g_last_error = VEX_XML_OK;
    return 1;
  }

  int Abandon() {
    open.clear();
    tree.reset();
    return 0;
  }
};

extern "C" {

vex_xml_parser* vex_xml_parser_create(void) {
  std::unique_ptr<vex_xml_parser> parser(new (std::nothrow) vex_xml_parser);
  if (parser != nullptr) parser->expat = XML_ParserCreate(nullptr);
  if (parser == nullptr || parser->expat == nullptr) {
    Fail(VEX_XML_NO_MEMORY);
    return nullptr;
  }
  parser->InstallHandlers();
  g_last_error = VEX_XML_OK;
  return parser.release();
}

void vex_xml_parser_free(vex_xml_parser* parser) {
  if (parser == nullptr) return;
  XML_ParserFree(parser->expat);
  delete parser;
}

void vex_xml_parser_force_encoding(vex_xml_parser* parser, const char* name,
                                   XML_UnknownEncodingHandler handler, int bytes_are_code_points) {
  if (parser != nullptr) parser->Force(name, handler, bytes_are_code_points != 0);
}

void vex_xml_parser_set_string_filter(vex_xml_parser* parser, vex_xml_string_filter filter) {
  if (parser != nullptr) parser->filter = filter;
}

void vex_xml_parser_ignore_whitespaces(vex_xml_parser* parser, int ignore) {
  if (parser != nullptr) parser->trim = ignore != 0;
}

XML_Parser vex_xml_parser_expat(vex_xml_parser* parser) {
  return parser == nullptr ? nullptr : parser->expat;
}

int vex_xml_parser_load_stream(vex_xml_parser* parser, FILE* stream) {
  if (parser == nullptr || stream == nullptr) return Fail(VEX_XML_BAD_ARGUMENT);
  if (!parser->Begin()) return Fail(VEX_XML_USED);
  // A second reading starts where the first did: only a stream that can seek back gets two.
  const long start = parser->bytes_are_code_points ? std::ftell(stream) : -1;
  bool read = parser->FeedStream(stream, start >= 0);
  if (parser->MustReadAgain(read)) {
    if (std::fseek(stream, start, SEEK_SET) != 0) {
      Fail(VEX_XML_IO);
      return parser->Abandon();
    }
    read = parser->ReadAgainForced() && parser->FeedStream(stream, false);
  }
  return read ? parser->Finish() : parser->Abandon();
}

int vex_xml_parser_load_file(vex_xml_parser* parser, const char* path) {
  if (parser == nullptr || path == nullptr) return Fail(VEX_XML_BAD_ARGUMENT);
  FILE* stream = std::fopen(path, "rb");
  if (stream == nullptr) return Fail(VEX_XML_IO);
  const int loaded = vex_xml_parser_load_stream(parser, stream);
  std::fclose(stream);
  return loaded;
}

int vex_xml_parser_load_buffer(vex_xml_parser* parser, const char* data, size_t size) {
  if (parser == nullptr || (data == nullptr && size > 0)) return Fail(VEX_XML_BAD_ARGUMENT);
  if (!parser->Begin()) return Fail(VEX_XML_USED);
  parser->ChooseDecoder(data, size);
  bool read = parser->FeedAll(data, size);
  if (parser->MustReadAgain(read)) read = parser->ReadAgainForced() && parser->FeedAll(data, size);
  return read ? parser->Finish() : parser->Abandon();
}

vex_xml_tree* vex_xml_parser_take_tree(vex_xml_parser* parser) {
  if (parser == nullptr || parser->tree == nullptr) {
    Fail(parser == nullptr ? VEX_XML_BAD_ARGUMENT : VEX_XML_NO_TREE);
    return nullptr;
  }
  return parser->tree.release();
}

void vex_xml_tree_free(vex_xml_tree* tree) { delete tree; }

vex_xml_element* vex_xml_tree_root(const vex_xml_tree* tree) {
  return tree == nullptr ? nullptr : tree->elements.first();
}

const char* vex_xml_tree_xml_version(const vex_xml_tree* tree) {
  return tree == nullptr ? nullptr : tree->version;
}

const char* vex_xml_tree_encoding(const vex_xml_tree* tree) {
  return tree == nullptr ? nullptr : tree->encoding;
}

int vex_xml_tree_standalone(const vex_xml_tree* tree) {
  return tree != nullptr && tree->has_declaration ? tree->standalone : -1;
}

const char* vex_xml_element_name(const vex_xml_element* element) {
  return element == nullptr ? nullptr : element->name;
}

const char* vex_xml_element_contents(const vex_xml_element* element) {
  return element == nullptr ? nullptr : element->text;
}

vex_xml_element* vex_xml_element_parent(const vex_xml_element* element) {
  return element == nullptr ? nullptr : element->parent;
}

size_t vex_xml_element_count(const vex_xml_element* element) {
  if (element == nullptr) return 0;
  std::size_t count = 0;
  for (const vex_xml_element* child = element->first_child; child != nullptr;
       child = child->next_sibling) {
    ++count;
  }
  return count;
}

vex_xml_element* vex_xml_element_by_index(const vex_xml_element* element, size_t index) {
  if (element == nullptr) return nullptr;
  vex_xml_element* child = element->first_child;
  for (; child != nullptr && index > 0; --index) child = child->next_sibling;
  return child;
}

vex_xml_element* vex_xml_element_next(const vex_xml_element* parent, const vex_xml_element* child) {
  if (parent == nullptr) return nullptr;
  if (child == nullptr) return parent->first_child;
  if (child->parent != parent) return nullptr;
  return child->next_sibling;
}

vex_xml_element* vex_xml_element_by_name(const vex_xml_element* parent, const char* name) {
  if (parent == nullptr || name == nullptr) return nullptr;
  const std::uint64_t key = vex_xml_store::NameKey(name);
  for (vex_xml_element* child = parent->first_child; child != nullptr;
       child = child->next_sibling) {
    if (vex_xml_store::HasName(*child, name, key)) return child;
  }
  return nullptr;
}

vex_xml_element* vex_xml_element_next_by_name(const vex_xml_element* element, const char* name) {
  if (element == nullptr || name == nullptr) return nullptr;
  const std::uint64_t key = vex_xml_store::NameKey(name);
  for (vex_xml_element* next = element->next_sibling; next != nullptr; next = next->next_sibling) {
    if (vex_xml_store::HasName(*next, name, key)) return next;
  }
  return nullptr;
}

size_t vex_xml_attribute_count(const vex_xml_element* element) {
  if (element == nullptr || element->attributes == nullptr) return 0;
  std::size_t count = 0;
  while (element->attributes[count].name != nullptr) ++count;
  return count;
}

vex_xml_attribute* vex_xml_attribute_next(const vex_xml_element* element,
                                          const vex_xml_attribute* attribute) {
  if (element == nullptr || element->attributes == nullptr) return nullptr;
  vex_xml_attribute* next = element->attributes;
  if (attribute != nullptr) next += attribute - element->attributes + 1;
  return next->name != nullptr ? next : nullptr;
}

vex_xml_attribute* vex_xml_attribute_by_name(const vex_xml_element* element, const char* name) {
  if (element == nullptr || name == nullptr || element->attributes == nullptr) return nullptr;
  for (vex_xml_attribute* attribute = element->attributes; attribute->name != nullptr;
       ++attribute) {
    if (std::strcmp(attribute->name, name) == 0) return attribute;
  }
  return nullptr;
}

const char* vex_xml_attribute_name(const vex_xml_attribute* attribute) {
  return attribute == nullptr ? nullptr : attribute->name;
}

const char* vex_xml_attribute_value(const vex_xml_attribute* attribute) {
  return attribute == nullptr ? nullptr : attribute->value;
}

int vex_xml_error_code(void) { return g_last_error; }

const char* vex_xml_error_string(int code) {
  static const char* const kTexts[VEX_XML_ERROR_COUNT] = {
      "no error",
      "out of memory",
      "invalid argument",
      "the document could not be opened or read",
      "the XML parser reported an error",
      "the parser has already read a document",
      "no document has been parsed",
  };
  if (code < 0 || code >= VEX_XML_ERROR_COUNT) return "unknown error";
  return kTexts[code];
}

}  // extern "C"
