/*
 * Packs the arguments of each drawing method into a DrawCall and passes it to RecordDraw, which
 * writes the transcript line and keeps the record until TakeDraws. Image frames join the same path
 * through OnImageDrawn, the sink set in the constructor. The transform setters change state that
 * DrawTexture copies into its record, so they must run before the drawing they are meant for.
 */
#include "DisplayService.h"

#include <cstdio>
#include <utility>

#include "AssetDepot.h"

namespace host {
namespace {

using F = DrawField;

// A double holds any 32-bit integer exactly, so the casts back lose nothing for such values.
// Colour 255 gives 0x000000ff; a real of 0.123456789 gives 0.123457, as %g keeps six digits.
std::string FieldText(const DrawField& field) {
  char text[40];
  switch (field.form) {
    case DrawField::kInteger:
      std::snprintf(text, sizeof text, "%lld", static_cast<long long>(field.value));
      break;
    case DrawField::kColor:
      std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(field.value));
      break;
    case DrawField::kReal:
      std::snprintf(text, sizeof text, "%g", field.value);
      break;
  }
  return text;
}

}  // namespace

double DrawCall::Field(const std::string& name, double fallback) const {
  for (const DrawField& field : fields)
    if (name == field.name) return field.value;
  return fallback;
}

// Field names are left out, so the order of the fields fixes the format: a point at 3, 4 in colour
// 255 gives "draw point 3 4 0x000000ff".
std::string FormatDrawLine(const DrawCall& call, const CHostRecorder& recorder) {
  std::string line = "draw " + call.op;
  for (const DrawField& field : call.fields) line += " " + FieldText(field);
  if (call.textName != nullptr && !call.text.empty())
    line += " " + recorder.TranscriptTextOf(call.text);
  return line;
}

CDisplayService::CDisplayService(CHostRecorder& recorder) : m_recorder(recorder) {
  // The object's raw address goes out here, so the destructor has to clear the sink before that
  // address goes stale.
  AssetDepotSetDrawSink(this, &CDisplayService::OnImageDrawn, this);
}

CDisplayService::~CDisplayService() { AssetDepotSetDrawSink(this, nullptr, nullptr); }

// self must be the display passed to AssetDepotSetDrawSink. A null path is replaced because
// std::string can't be built from a null pointer.
void CDisplayService::OnImageDrawn(void* self, const char* path, int x, int y, int frame) {
  static_cast<CDisplayService*>(self)->RecordDraw({"image",
                                                   {{"x", double(x), F::kInteger},
                                                    {"y", double(y), F::kInteger},
                                                    {"frame", double(frame), F::kInteger}},
                                                   "path",
                                                   path != nullptr ? path : ""});
}

void CDisplayService::SetClipRect(int x, int y, int w, int h) {
  // Only the fact of clipping is kept here; drawings outside the rectangle are still recorded.
  m_clipped = true;
  RecordDraw({"clip",
              {{"x", double(x), F::kInteger},
               {"y", double(y), F::kInteger},
               {"w", double(w), F::kInteger},
               {"h", double(h), F::kInteger}}});
}

void CDisplayService::ResetClipRect() {
  m_clipped = false;
  RecordDraw({"unclip", {}});
}

void CDisplayService::DrawPoint(int x, int y, ArgbColor color) {
  RecordDraw({"point",
              {{"x", double(x), F::kInteger},
               {"y", double(y), F::kInteger},
               {"color", double(color), F::kColor}}});
}

void CDisplayService::DrawLine(int x1, int y1, int x2, int y2, ArgbColor color) {
  RecordDraw({"line",
              {{"x1", double(x1), F::kInteger},
               {"y1", double(y1), F::kInteger},
               {"x2", double(x2), F::kInteger},
               {"y2", double(y2), F::kInteger},
               {"color", double(color), F::kColor}}});
}

void CDisplayService::DrawText(int x, int y, int w, int h, const char* text, int size, int style,
                               ArgbColor color, int flags) {
  // Null leaves no record, while an empty string is recorded and only its line lacks the text.
  if (text == nullptr) return;
  RecordDraw({"text",
              {{"x", double(x), F::kInteger},
               {"y", double(y), F::kInteger},
               {"w", double(w), F::kInteger},
               {"h", double(h), F::kInteger},
               {"size", double(size), F::kInteger},
               {"style", double(style), F::kInteger},
               {"color", double(color), F::kColor},
               {"flags", double(flags), F::kInteger}},
              "text",
              text});
}

// The pointer aims into the map, whose elements stay put when others are added. Handle 0 isn't
// found, since numbering starts at 1.
const CDisplayService::Texture* CDisplayService::FindTexture(TextureHandle texture) const {
  const auto found = m_textures.find(texture);
  return found != m_textures.end() ? &found->second : nullptr;
}

int CDisplayService::GetTextureWidth(TextureHandle texture) {
  const Texture* found = FindTexture(texture);
  return found != nullptr ? found->width : 0;
}

int CDisplayService::GetTextureHeight(TextureHandle texture) {
  const Texture* found = FindTexture(texture);
  return found != nullptr ? found->height : 0;
}

void CDisplayService::SetTransformOrigin(float x, float y) {
  m_transform.originX = x;
  m_transform.originY = y;
  RecordDraw({"origin", {{"x", x, F::kReal}, {"y", y, F::kReal}}});
}

void CDisplayService::SetTransformScale(float x, float y) {
  m_transform.scaleX = x;
  m_transform.scaleY = y;
  RecordDraw({"scale", {{"x", x, F::kReal}, {"y", y, F::kReal}}});
}

void CDisplayService::SetTransformAngle(float degrees) {
  m_transform.angle = degrees;
  RecordDraw({"angle", {{"degrees", degrees, F::kReal}}});
}

void CDisplayService::DrawTexture(int x, int y, TextureHandle texture, std::uint32_t flags,
                                  ArgbColor tint) {
  const Texture* found = FindTexture(texture);
  if (found == nullptr) return;
  // The values are copied into the record, so a later change of the transform leaves earlier
  // records as they were.
  const Transform& t = m_transform;
  RecordDraw({"texture",
              {{"x", double(x), F::kInteger},
               {"y", double(y), F::kInteger},
               {"texture", double(texture), F::kInteger},
               {"flags", double(flags), F::kColor},
               {"tint", double(tint), F::kColor},
               {"ox", t.originX, F::kReal},
               {"oy", t.originY, F::kReal},
               {"sx", t.scaleX, F::kReal},
               {"sy", t.scaleY, F::kReal},
               {"angle", t.angle, F::kReal}},
              "name",
              found->name});
}

TextureHandle CDisplayService::AddTexture(int width, int height, std::string name) {
  // A size of 0 passes; a negative one uses up no handle.
  if (width < 0 || height < 0) return 0;
  const TextureHandle handle = m_nextTexture++;
  m_textures.emplace(handle, Texture{width, height, std::move(name)});
  return handle;
}

void CDisplayService::RecordDraw(DrawCall call) {
  // The line comes first because the move below empties the call. The record is kept even when
  // "draw" isn't traced.
  if (m_recorder.Tracing("draw")) m_recorder.EmitLine(FormatDrawLine(call, m_recorder));
  m_draws.Add(std::move(call));
}

std::vector<DrawCall> CDisplayService::TakeDraws() { return m_draws.Take(); }

}  // namespace host
