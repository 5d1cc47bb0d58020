// The host's 2-D display ("Display"): a recording display. Nothing is
// painted; every drawing call, and every change of the clip rectangle or the
// texture transform, becomes a DrawCall that scripts and tests read back.
//
// Rules (besides those of DeviceDisplay.h):
//  - Textures are handed out by the host (AddTexture) with their size;
//    handle 0 and unknown handles measure 0 and draw nothing (no record).
//  - A texture drawing carries the transform in force; the clip rectangle
//    is a record of its own (clip, unclip).
//  - Images made by CreateIImageByPath for this display record their drawn
//    frames here ("image"); other host services that draw into a control
//    (item icons, avatars) add their own records through RecordDraw.
//  - Each record is also a transcript line "draw OP VALUES [TEXT]" while
//    "draw" is traced: integers in decimal, colours as 0xAARRGGBB, reals as
//    %g, the text last.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "DeviceDisplay.h"
#include "HostRecorder.h"
#include "KeptList.h"
#include "ModuleRegistry.h"

namespace host {

struct DrawField {
  enum Form { kInteger, kColor, kReal };
  const char* name;  // a literal: "x", "color" ...
  double value;
  Form form;
};

struct DrawCall {
  DrawCall(std::string op, std::vector<DrawField> fields, const char* textName = nullptr,
           std::string text = std::string())
      : op(std::move(op)), fields(std::move(fields)), textName(textName), text(std::move(text)) {}

  std::string op;  // "point", "line", "text", "texture", "image", "clip" ...
  std::vector<DrawField> fields;
  const char* textName = nullptr;  // "text" or "path"; null when the call has none
  std::string text;

  // The value of the named field, or fallback.
  double Field(const std::string& name, double fallback = 0.0) const;
};

// The line a draw call gives (without the transcript's text conversion when
// raw).
std::string FormatDrawLine(const DrawCall& call, const CHostRecorder& recorder);

class CDisplayService final : public IDisplay, public CHostModule {
 public:
  explicit CDisplayService(CHostRecorder& recorder);
  ~CDisplayService();
  CDisplayService(const CDisplayService&) = delete;
  CDisplayService& operator=(const CDisplayService&) = delete;

  void SetClipRect(int x, int y, int w, int h) override;
  void ResetClipRect() override;
  void DrawPoint(int x, int y, ArgbColor color) override;
  void DrawLine(int x1, int y1, int x2, int y2, ArgbColor color) override;
  void DrawText(int x, int y, int w, int h, const char* text, int size, int style, ArgbColor color,
                int flags) override;
  int GetTextureWidth(TextureHandle texture) override;
  int GetTextureHeight(TextureHandle texture) override;
  void SetTransformOrigin(float x, float y) override;
  void SetTransformScale(float x, float y) override;
  void SetTransformAngle(float degrees) override;
  void DrawTexture(int x, int y, TextureHandle texture, std::uint32_t flags,
                   ArgbColor tint) override;

  // A new texture of that size (0 or more each); 0 for a bad size.
  TextureHandle AddTexture(int width, int height, std::string name);
  // Keeps the call and writes its line while "draw" is traced.
  void RecordDraw(DrawCall call);
  // The draw calls since the last call, oldest first.
  std::vector<DrawCall> TakeDraws();

  bool Clipped() const { return m_clipped; }

 private:
  struct Texture {
    int width;
    int height;
    std::string name;
  };
  struct Transform {
    float originX = 0.0f;
    float originY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float angle = 0.0f;
  };
  static void OnImageDrawn(void* self, const char* path, int x, int y, int frame);
  const Texture* FindTexture(TextureHandle texture) const;

  CHostRecorder& m_recorder;
  std::map<TextureHandle, Texture> m_textures;
  TextureHandle m_nextTexture = 1;
  Transform m_transform;
  bool m_clipped = false;
  CKeptList<DrawCall> m_draws;
};

}  // namespace host
