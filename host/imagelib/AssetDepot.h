// The host's image library, libAssetDepot2.so: CreateIImageByPath (declared
// in DeviceDisplay.h, the one export the modules use) and the calls through
// which the host stand-in fills its catalogue and sees images drawn.
//
// Rules:
//  - The library never opens a file. A path is only a name in the catalogue:
//    an image is made for a path that the catalogue defines, or, while a
//    default size is set, for any path that the catalogue does not refuse.
//    An unknown or refused path, a null path and a null display answer null.
//  - An image copies its size and frame count when it is made; later catalogue
//    changes do not touch it. It belongs to its caller until IImage::Release.
//  - IImage::Draw of a frame in range hands (path, x, y, frame) to the draw
//    sink set for the image's display; without a sink nothing is seen. The
//    display pointer is only compared, never followed.
//  - The catalogue and the sinks are process-wide and used on the host's
//    thread only.
#pragma once

#include "DeviceDisplay.h"

#define ASSETDEPOT_API extern "C" __attribute__((visibility("default")))

// Sees one drawn frame of an image made for the display it was set for.
using AssetDepotDrawSink = void (*)(void* context, const char* path, int x, int y, int frame);

// Defines the image at the path: width, height and frames 0 or more (an image
// of 0 frames reports 0 frames and draws nothing).
// 0, or -1 for a null path or a bad size (nothing changes then).
ASSETDEPOT_API int AssetDepotDefineImage(const char* path, int width, int height, int frames);
// Makes the path unknown even while a default size is set. 0, or -1 for null.
ASSETDEPOT_API int AssetDepotRefuseImage(const char* path);
// The size of every path that the catalogue neither defines nor refuses. 0,
// or -1 for a bad size.
ASSETDEPOT_API int AssetDepotSetDefaultImage(int width, int height, int frames);
// No default: such paths have no image.
ASSETDEPOT_API void AssetDepotClearDefaultImage();
// Empties the catalogue and switches the default off. Sinks and live images
// stay.
ASSETDEPOT_API void AssetDepotReset();
// Sets (or, with a null sink, removes) the draw sink of one display.
ASSETDEPOT_API void AssetDepotSetDrawSink(const IDisplay* display, AssetDepotDrawSink sink,
                                          void* context);
// How many images are made and not yet released.
ASSETDEPOT_API int AssetDepotLiveImages();
