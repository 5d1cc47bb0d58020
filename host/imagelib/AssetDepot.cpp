/*
 * Keeps a catalogue of image sizes by path and makes image objects that carry a size but no
 * pixels. CreateIImageByPath looks the path up through SizeOf; the image it returns reports its
 * copied size and passes Draw on to the sink registered for its display. Catalogue, sinks and live
 * count share one static Depot without a lock.
 */
#include "AssetDepot.h"

#include <map>
#include <new>
#include <optional>
#include <string>
#include <utility>

namespace {

struct ImageSize {
  int width = 0;
  int height = 0;
  int frames = 0;
};

bool SizeIsValid(int width, int height, int frames) {
  return width >= 0 && height >= 0 && frames >= 0;
}

struct DrawSink {
  AssetDepotDrawSink sink;
  void* context;
};

// The catalogue: a defined size, or nullopt for a refused path.
struct Depot {
  // An entry holding nullopt is a refusal, unlike a missing entry: only the missing one falls
  // through to fallback.
  std::map<std::string, std::optional<ImageSize>> images;
  std::optional<ImageSize> fallback;
  std::map<const IDisplay*, DrawSink> sinks;
  int liveImages = 0;
};

Depot& TheDepot() {
  static Depot depot;
  return depot;
}

std::optional<ImageSize> SizeOf(const std::string& path) {
  const Depot& depot = TheDepot();
  const auto found = depot.images.find(path);
  // Returns the entry even when it is nullopt. With a 32 by 32 default, a refused path gives no
  // image while an unlisted one gives 32 by 32.
  if (found != depot.images.end()) return found->second;
  return depot.fallback;
}

class CDepotImage final : public IImage {
 public:
  CDepotImage(const IDisplay* display, std::string path, const ImageSize& size)
      : m_display(display), m_path(std::move(path)), m_size(size) {
    ++TheDepot().liveImages;
  }
  CDepotImage(const CDepotImage&) = delete;
  CDepotImage& operator=(const CDepotImage&) = delete;

  int GetWidth() override { return m_size.width; }
  int GetHeight() override { return m_size.height; }
  int GetFrameCount() override { return m_size.frames; }

  void Draw(int x, int y, int frame) override {
    // Frames count from 0: an image of 3 frames passes on 0, 1 and 2.
    if (frame < 0 || frame >= m_size.frames) return;
    const auto& sinks = TheDepot().sinks;
    // Looked up at each draw, so a sink set or removed after the image was made takes effect.
    const auto found = sinks.find(m_display);
    if (found != sinks.end())
      found->second.sink(found->second.context, m_path.c_str(), x, y, frame);
  }

  // The caller's one way to end the image.
  void Release() override { delete this; }

 private:
  // Private, so an image cannot live on the stack or be deleted from outside, and the count stays
  // in step with the constructor.
  ~CDepotImage() { --TheDepot().liveImages; }

  const IDisplay* m_display;
  std::string m_path;
  ImageSize m_size;
};

}  // namespace

IImage* CreateIImageByPath(IDisplay* display, const char* path, int, int, int) {
  if (display == nullptr || path == nullptr) return nullptr;
  const std::optional<ImageSize> size = SizeOf(path);
  if (!size) return nullptr;
  return new (std::nothrow) CDepotImage(display, path, *size);
}

int AssetDepotDefineImage(const char* path, int width, int height, int frames) {
  if (path == nullptr || !SizeIsValid(width, height, frames)) return -1;
  TheDepot().images[path] = ImageSize{width, height, frames};
  return 0;
}

int AssetDepotRefuseImage(const char* path) {
  if (path == nullptr) return -1;
  TheDepot().images[path] = std::nullopt;
  return 0;
}

int AssetDepotSetDefaultImage(int width, int height, int frames) {
  if (!SizeIsValid(width, height, frames)) return -1;
  TheDepot().fallback = ImageSize{width, height, frames};
  return 0;
}

void AssetDepotClearDefaultImage() { TheDepot().fallback.reset(); }

void AssetDepotReset() {
  TheDepot().images.clear();
  TheDepot().fallback.reset();
}

void AssetDepotSetDrawSink(const IDisplay* display, AssetDepotDrawSink sink, void* context) {
  if (sink == nullptr)
    TheDepot().sinks.erase(display);
  else
    TheDepot().sinks[display] = DrawSink{sink, context};
}

int AssetDepotLiveImages() { return TheDepot().liveImages; }
