// The host's 2-D display, its images and the device clock.
//
// Rules (besides those of HostService.h):
//  - The display is found under kServiceKeyDisplay (the state tab uses a key
//    of its own for the same service) and the device under kServiceKeyDevice;
//    the device's IModule is its second base (ServiceFromModule).
//  - Drawing happens inside the host's paint of a control: the operations
//    draw at once in screen pixels and keep nothing but the clip rectangle and
//    the texture transform, which stay until they are reset.
//  - A texture is a number the host hands out (TextureHandle), not a pointer;
//    0 and unknown handles measure 0 and draw nothing.
//  - An image made by CreateIImageByPath belongs to the caller until
//    IImage::Release; an image handed out by another service (for example
//    IItemLogic::GetItemImage) belongs to that service and is never released
//    by the caller. A frame number out of range draws nothing.
#pragma once

#include <cstdint>

#include "HostService.h"

inline constexpr char kServiceKeyDisplay[] = "Display";
inline constexpr char kServiceKeyDevice[] = "Device";

using TextureHandle = std::uint32_t;

// The texture flags and tint that every DrawTexture of the library passes.
inline constexpr std::uint32_t kTextureDrawFlags = 0xC00;
inline constexpr ArgbColor kTextureTintNone = 0xFFFFFFFF;

class IDisplay {
 public:
  // Later drawing is clipped to the rectangle until ResetClipRect.
  virtual void SetClipRect(int x, int y, int w, int h) = 0;
  virtual void ResetClipRect() = 0;
  virtual void DrawPoint(int x, int y, ArgbColor color) = 0;
  virtual void DrawLine(int x1, int y1, int x2, int y2, ArgbColor color) = 0;
  // The text inside the box (x, y, w, h); the library passes style 0 and
  // flags 0. A null text draws nothing.
  virtual void DrawText(int x, int y, int w, int h, const char* text, int size, int style,
                        ArgbColor color, int flags) = 0;
  virtual int GetTextureWidth(TextureHandle texture) = 0;
  virtual int GetTextureHeight(TextureHandle texture) = 0;
  // The transform of later DrawTexture calls; reset by (0, 0), (1, 1) and 0.
  virtual void SetTransformOrigin(float x, float y) = 0;
  virtual void SetTransformScale(float x, float y) = 0;
  virtual void SetTransformAngle(float degrees) = 0;
  // Draws the texture at (x, y) under the current transform.
  virtual void DrawTexture(int x, int y, TextureHandle texture, std::uint32_t flags,
                           ArgbColor tint) = 0;

 protected:
  ~IDisplay() = default;
};

class IImage {
 public:
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
  virtual int GetFrameCount() = 0;
  // Draws the frame with its top-left corner at (x, y).
  virtual void Draw(int x, int y, int frame) = 0;
  // Ends an image the caller owns; the pointer is dead afterwards.
  virtual void Release() = 0;

 protected:
  ~IImage() = default;
};

// The host image library's one export: the image stored at `path`, drawing
// through `display`, or null (null display or path, unknown path). The last
// three values are 0. The caller owns the image until IImage::Release.
extern "C" __attribute__((visibility("default"))) IImage* CreateIImageByPath(
    IDisplay* display, const char* path, int reserved1, int reserved2, int reserved3);

class IDevice {
 public:
  // Milliseconds of the host clock (signed; it wraps).
  virtual int GetTimeMs() = 0;
  // Frames per second, 0 or more.
  virtual int GetFrameRate() = 0;

 protected:
  ~IDevice() = default;
};
