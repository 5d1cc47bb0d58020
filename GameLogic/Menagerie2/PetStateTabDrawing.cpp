// The state page's drawing: the custom-drawn controls (model views, stars,
// aptitude charts), the equipment and portrait cells, the model's rotation
// and the aptitude texts.
//
// Rules:
//  - Everything is read afresh at each draw (the hero's star count, the pets'
//    rows and records, the aptitude-draw table's rows); only the table handle
//    is kept once found.
//  - Aptitude numbers are signed 32-bit values that wrap as two's complement,
//    as the pet system's own aptitude caps do; positions worked out from them
//    and from the host's rectangles wrap the same way.
//  - The selected pet's model animates by one clock for the whole process,
//    started at its first draw and started again whenever the animation has
//    run through.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <lua.hpp>
#include <string>

#include "ActorServices.h"
#include "DeviceDisplay.h"
#include "EffectServices.h"
#include "GameUI.h"
#include "IPet.h"
#include "ISelectedPet.h"
#include "ItemServices.h"
#include "ModuleWide.h"
#include "PetRecords.h"
#include "PetResourceTables.h"
#include "PetStateTabShared.h"
#include "PetStateTabUILogic.h"
#include "PetSystemAccess.h"
#include "Platform.h"
#include "RecordBytes.h"
#include "ResourceServices.h"
#include "ScreenCoords.h"
#include "ScriptArgs.h"
#include "UIRecords.h"

namespace {

// Codes of the custom-drawn controls.
constexpr std::int32_t kControlSelectedModel = 5;
constexpr std::int32_t kControlStarCount = 43;
constexpr std::int32_t kControlStarRise = 44;
constexpr std::int32_t kControlSelectedChart = 66;
constexpr std::int32_t kControlViewedModel = 73;
constexpr std::int32_t kControlViewedChart = 74;

// Containers of the drawn cells.
constexpr std::int32_t kCellsEquipment = statetab::kPetEquipment;
constexpr std::int32_t kCellsPortrait = statetab::kPortraitCells;
constexpr std::int32_t kCellsViewedPortrait = statetab::kViewedPortraitCells;
// Cell 19 of the equipment grid shows the item of cell 1.
constexpr std::int32_t kEquipmentAliasCell = 19;
constexpr std::int32_t kEquipmentAliasedCell = 1;

constexpr int kHeroStarAttribute = 106;
constexpr int kStarCountMax = CPetStateTabUILogic::kStarCount;

constexpr int kModelFrameInset = 27;
constexpr int kDragMaskFrameMs = 50;

// RotateModel modes.
constexpr int kRotateSetSelected = 0;
constexpr int kRotateTurnSelected = 1;
constexpr int kRotateSetViewed = 3;
constexpr int kRotateTurnViewed = 4;
constexpr std::int64_t kFullTurn = 360;

// The aptitude scale without the aptitude-draw table, and the chart.
constexpr std::int32_t kDefaultAptitudeScale = 1200;
constexpr std::int32_t kAptitudeDivisor = 10000;
constexpr std::int32_t kChartRadius = 50;
constexpr std::int32_t kChartGridRadii[] = {50, 40, 30, 20};
constexpr ArgbColor kChartGridColour = 0xFF5A5A5A;
constexpr ArgbColor kSpeciesLimitColour = 0xB28CFF11;
constexpr ArgbColor kBirthColour = 0xFFFF4310;

constexpr int kAptitudeTextSize = 1024;
// Four blocks (life-force, strength, spirit, wisdom), each with the birth
// value in colour 22 and the species limit in colour 40.
constexpr char kAptitudeTemplate[] =
    "\xC6\xF8\xD1\xAA\xD7\xCA\xD6\xCA"
    "\n\t\t\t\xB3\xF6\xC9\xFA\xD6\xB5\xA3\xBA/C22%5d/C00     "
    "\xCE\xEF\xD6\xD6\xC9\xCF\xCF\xDE\xA3\xBA/C40%5d/C00"
    "\n\n\t\t\t\xC1\xA6\xC1\xBF\xD7\xCA\xD6\xCA"
    "\n\t\t\t\xB3\xF6\xC9\xFA\xD6\xB5\xA3\xBA/C22%5d/C00     "
    "\xCE\xEF\xD6\xD6\xC9\xCF\xCF\xDE\xA3\xBA/C40%5d/C00"
    "\n\n\t\t\t\xBE\xAB\xC9\xF1\xD7\xCA\xD6\xCA"
    "\n\t\t\t\xB3\xF6\xC9\xFA\xD6\xB5\xA3\xBA/C22%5d/C00     "
    "\xCE\xEF\xD6\xD6\xC9\xCF\xCF\xDE\xA3\xBA/C40%5d/C00"
    "\n\n\t\t\t\xD6\xC7\xBB\xDB\xD7\xCA\xD6\xCA"
    "\n\t\t\t\xB3\xF6\xC9\xFA\xD6\xB5\xA3\xBA/C22%5d/C00     "
    "\xCE\xEF\xD6\xD6\xC9\xCF\xCF\xDE\xA3\xBA/C40%5d/C00";

// The one animation clock of the selected pet's model.
bool g_modelClockStarted = false;
std::uint32_t g_modelClockStart = 0;

// Signed 32-bit arithmetic that wraps as two's complement.
std::int32_t Wrap32(std::int64_t value) { return ScreenCoord(value); }
std::int32_t Mul32(std::int32_t a, std::int32_t b) { return Wrap32(std::int64_t{a} * b); }

// The four allocatable attributes, in attribute-id order.
enum AptitudeAxis { kLife = 0, kSpirit = 1, kStrength = 2, kWisdom = 3, kAxisCount = 4 };

struct Aptitudes {
  std::int32_t cap[kAxisCount];    // species limit
  std::int32_t birth[kAxisCount];  // birth value
};

// The pet's limits and birth values on the scale; false without its class
// row, kind row or record.
bool ReadAptitudes(IPet* pet, std::int16_t scale, Aptitudes* out) {
  const void* classRow = pet->GetClassRow();
  const void* kindRow = pet->GetKindRow();
  const PetRecord* record = pet->GetPetRecord();
  if (classRow == nullptr || kindRow == nullptr || record == nullptr) return false;
  const auto growth = LoadField<std::int32_t>(classRow, offsetof(PetClassRow, growth));
  const std::size_t speciesField[kAxisCount] = {
      offsetof(PetKindRow, speciesLifeForce), offsetof(PetKindRow, speciesSpirit),
      offsetof(PetKindRow, speciesStrength), offsetof(PetKindRow, speciesWisdom)};
  for (int k = 0; k < kAxisCount; ++k) {
    const std::int32_t species = LoadField<std::int16_t>(kindRow, speciesField[k]);
    const std::int32_t factor = record->data.birthFactors[k].factor;
    out->cap[k] = Mul32(Mul32(species, scale), growth) / kAptitudeDivisor;
    out->birth[k] = Mul32(Mul32(species, factor), growth) / kAptitudeDivisor;
  }
  return true;
}

// A float x + 0.5 cut toward zero, held inside the 32-bit range.
int RoundedColumn(float x) {
  const double value = static_cast<double>(x) + 0.5;
  if (!(value > -2147483649.0)) return INT32_MIN;
  if (!(value < 2147483648.0)) return INT32_MAX;
  return static_cast<int>(value);
}

struct QuadEdge {
  std::int64_t startY;  // the row it joins at
  std::int64_t endY;    // it covers the rows up to endY - 1
  float x;
  float step;
};

// An insertion sort by the current x, ascending, ties in list order: the
// list holds at most four edges.
void SortByColumn(QuadEdge** edges, int count) {
  for (int i = 1; i < count; ++i) {
    QuadEdge* edge = edges[i];
    int j = i;
    for (; j > 0 && edge->x < edges[j - 1]->x; --j) edges[j] = edges[j - 1];
    edges[j] = edge;
  }
}

// The rows a fill may visit: those of the control and those of the chart's
// own reach around the centre, so that a corner far outside (a birth value
// many times the largest limit) costs no rows that nobody sees.
struct RowSpan {
  std::int64_t first;
  std::int64_t last;
};

RowSpan ChartRows(int cy, std::int32_t controlHeight) {
  // Fifty pixels stand for the largest limit; the bottom corner lies one
  // further out.
  constexpr std::int64_t kChartReach = kChartRadius + 1;
  const std::int64_t reach = std::max<std::int64_t>(kChartReach, controlHeight / 2);
  return {cy - reach, cy + reach};
}

// An edge-list scanline fill of the four-cornered polygon. Horizontal sides
// are no edges; each edge runs from its smaller y to the row before its
// larger y, so the polygon's last row stays empty. Only the rows of the span
// are visited; an edge that began above it joins at the span's first row,
// stepped on to that row.
void FillQuad(const HostPoint (&corners)[4], IDisplay* display, ArgbColor colour,
              const RowSpan& rows) {
  std::int64_t ylow = corners[0].y;
  std::int64_t yhigh = corners[0].y;
  for (const HostPoint& corner : corners) {
    ylow = std::min<std::int64_t>(ylow, corner.y);
    yhigh = std::max<std::int64_t>(yhigh, corner.y);
  }
  if (ylow >= yhigh) return;
  const std::int64_t first = std::max(ylow, rows.first);
  const std::int64_t last = std::min(yhigh, rows.last);

  QuadEdge edges[4];
  int edgeCount = 0;
  for (int i = 0; i < 4; ++i) {
    const HostPoint& from = corners[i];
    const HostPoint& to = corners[(i + 1) % 4];
    if (from.y == to.y) continue;
    const HostPoint& upper = from.y < to.y ? from : to;
    const float dx = static_cast<float>(std::int64_t{from.x} - to.x);
    const float dy = static_cast<float>(std::int64_t{from.y} - to.y);
    edges[edgeCount++] = {upper.y, std::max<std::int64_t>(from.y, to.y),
                          static_cast<float>(upper.x), dx / dy};
  }

  QuadEdge* active[4];
  int activeCount = 0;
  for (std::int64_t y = first; y <= last; ++y) {
    for (int i = 0; i < edgeCount; ++i) {
      QuadEdge& edge = edges[i];
      if (edge.startY == y) {
        active[activeCount++] = &edge;
      } else if (y == first && edge.startY < first && edge.endY > first) {
        edge.x = static_cast<float>(static_cast<double>(edge.x) +
                                    static_cast<double>(edge.step) *
                                        static_cast<double>(first - edge.startY));
        active[activeCount++] = &edge;
      }
    }
    SortByColumn(active, activeCount);
    const int row = static_cast<int>(y);
    for (int i = 0; i + 1 < activeCount; i += 2) {
      const int x1 = RoundedColumn(active[i]->x);
      const int x2 = RoundedColumn(active[i + 1]->x);
      if (x1 == x2)
        display->DrawPoint(x1, row, colour);
      else
        display->DrawLine(x1, row, x2, row, colour);
    }
    int kept = 0;
    for (int i = 0; i < activeCount; ++i) {
      if (active[i]->endY < y + 2) continue;
      active[i]->x += active[i]->step;
      active[kept++] = active[i];
    }
    activeCount = kept;
  }
}

// The chart's corners for the four values: life-force up, strength left,
// wisdom down and spirit right; the bottom and right corners one pixel
// further out.
void AreaCorners(const std::int32_t (&values)[kAxisCount], std::int32_t max, int cx, int cy,
                 HostPoint (&out)[4]) {
  const auto reach = [max, &values](AptitudeAxis axis) {
    return std::int64_t{Mul32(values[axis], kChartRadius) / max};
  };
  out[0] = {cx, Wrap32(cy - reach(kLife))};
  out[1] = {Wrap32(cx - reach(kStrength)), cy};
  out[2] = {cx, Wrap32(cy + reach(kWisdom) + 1)};
  out[3] = {Wrap32(cx + reach(kSpirit) + 1), cy};
}

struct Centre {
  int x;
  int y;
};

Centre CentreOf(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  return {ScreenCoord(std::int64_t{x} + w / 2), ScreenCoord(std::int64_t{y} + h / 2)};
}

Centre ControlCentre(IUIControl* control) {
  UIRect rect{};
  control->GetRect(&rect);
  return CentreOf(rect.x, rect.y, rect.w, rect.h);
}

// The texture that the sprite's current picture shows, 0 without one.
TextureHandle FrameTexture(IAvatarSprite* sprite) {
  const AvatarFrameRecord* frame = sprite->GetFrame(0, 0);
  return frame != nullptr ? frame->texture : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Callbacks

int CPetStateTabUILogic::DrawControlCallback(const void* record, IUIControl* control) {
  if (m_pSingleton != nullptr && record != nullptr && control != nullptr)
    m_pSingleton->DrawControl(CallbackRecord<std::int32_t>(record), control);
  return 0;
}

int CPetStateTabUILogic::DrawCellCallback(const void* record, IUIControl*) {
  if (record == nullptr || m_pSingleton == nullptr) return 0;
  m_pSingleton->OnItemDraw(CallbackRecord<CellDrawEvent>(record));
  return 1;
}

// ---------------------------------------------------------------------------
// Custom-drawn controls

IPet* CPetStateTabUILogic::ViewedPet() {
  IPetSystem* system = LibraryPetSystem();
  return system != nullptr ? system->GetViewedPet() : nullptr;
}

void CPetStateTabUILogic::DrawControl(const std::int32_t* info, IUIControl* control) {
  UIRect rect{};
  control->GetRect(&rect);
  const Centre centre = CentreOf(rect.x, rect.y, rect.w, rect.h);
  int stars = 0;
  if (IActor* hero = m_pActorMgr != nullptr ? m_pActorMgr->GetHero() : nullptr)
    stars = hero->GetAttribute(kHeroStarAttribute, 0);

  switch (info[0]) {
    case kControlSelectedModel:
      DrawModel(SelectedPet(), control, m_nModelAngle, true);
      break;
    case kControlStarCount:
      if (stars >= 1 && stars <= kStarCountMax && m_pEffectMgr != nullptr)
        m_pEffectMgr->Move(m_nStarPlayIds[stars - 1], centre.x, centre.y);
      break;
    case kControlStarRise:
      DrawStarRise(stars, centre.x, centre.y);
      break;
    case kControlSelectedChart:
      DrawAptitudeChart(SelectedPet(), centre.x, centre.y, rect.h);
      break;
    case kControlViewedModel:
      DrawModel(ViewedPet(), control, m_nViewedModelAngle, false);
      break;
    case kControlViewedChart:
      DrawAptitudeChart(ViewedPet(), centre.x, centre.y, rect.h);
      break;
    default:
      break;
  }
}

void CPetStateTabUILogic::StopStarRise() {
  m_pEffectMgr->Stop(m_nStarRisePlayId);
  m_nStarRisePlayId = -1;
  m_pStarRiseEffect = nullptr;
}

// A rise of the count plays the effect once (a running one is replaced); the
// effect follows the control until it ends. The first draw only records.
void CPetStateTabUILogic::DrawStarRise(int stars, int cx, int cy) {
  if (m_pEffectMgr == nullptr) return;
  if (m_nLastStarCount != -1 && stars > m_nLastStarCount) {
    if (m_nStarRisePlayId != -1) StopStarRise();
    m_pStarRiseEffect = m_pEffectMgr->CreateEffect(TEXT(StateStarRiseEffect), 0, 2, 0.0f, 0, 100);
    if (m_pStarRiseEffect != nullptr)
      m_nStarRisePlayId = m_pEffectMgr->Play(m_pStarRiseEffect, cx, cy, 1);
  }
  if (m_nStarRisePlayId != -1) {
    if (m_pStarRiseEffect != nullptr && m_pStarRiseEffect->IsFinished())
      StopStarRise();
    else
      m_pEffectMgr->Move(m_nStarRisePlayId, cx, cy);
  }
  m_nLastStarCount = stars;
}

// The pet's model stands at the control's centre, lowered by half its
// picture's height, over the model frame; its own position, direction and
// automatic update come back afterwards.
void CPetStateTabUILogic::DrawModel(IPet* pet, IUIControl* control, int angle, bool animated) {
  IAvatar* avatar = pet != nullptr ? pet->GetAvatarView() : nullptr;
  if (avatar == nullptr || m_pDisplay == nullptr) return;
  const Centre centre = ControlCentre(control);
  const int px = centre.x;
  int py = centre.y;
  IAvatarSprite* sprite = avatar->GetSprite();
  if (sprite != nullptr && sprite->IsShown())
    py = ScreenCoord(std::int64_t{py} + m_pDisplay->GetTextureHeight(FrameTexture(sprite)) / 2);

  const HostPoint* position = avatar->GetPosition();
  const HostPoint keptPosition = position != nullptr ? *position : HostPoint{0, 0};
  const float keptDirection = avatar->GetDirection();

  avatar->EnableAutoUpdate(0);
  avatar->SetPosition(px, py);
  avatar->SetDirection(static_cast<float>(angle));
  if (m_pModelFrameImage != nullptr)
    m_pModelFrameImage->Draw(ScreenCoord(std::int64_t{px} - kModelFrameInset),
                             ScreenCoord(std::int64_t{py} - kModelFrameInset), 0);
  if (animated)
    RenderAnimatedModel(avatar);
  else
    avatar->RenderFrame(0, -1, 1, 0);

  avatar->SetPosition(keptPosition.x, keptPosition.y);
  avatar->SetDirection(keptDirection);
  avatar->EnableAutoUpdate(1);
}

// The frame that the clock has reached; a clock behind its start (the counter
// wrapped) renders nothing, and a clock past the animation's end starts it
// again at frame 0.
void CPetStateTabUILogic::RenderAnimatedModel(IAvatar* avatar) {
  const std::uint32_t now = GetTickCount();
  if (!g_modelClockStarted) {
    g_modelClockStart = now;
    g_modelClockStarted = true;
  }
  const auto elapsed = static_cast<std::int32_t>(now - g_modelClockStart);
  if (elapsed < 0) return;
  int frame = -1;
  if (IAvatarAnimation* animation = avatar->GetAnimation(0, 0)) {
    animation->Prepare();
    const int frames = animation->GetFrameCount();
    std::int64_t sum = 0;
    for (int i = 0; i < frames; ++i) {
      sum += animation->GetFrameDuration(i);
      if (sum > elapsed) {
        frame = i;
        break;
      }
    }
    if (frame == -1) {
      g_modelClockStart = now;
      frame = 0;
    }
  }
  avatar->RenderFrame(0, -1, 0, frame);
}

// ---------------------------------------------------------------------------
// Aptitude chart and texts

// The largest upper end of the aptitude-draw table's rows (0 for an empty
// table), or 1200 without the record-table service or the table; its low 16
// bits.
std::int16_t CPetStateTabUILogic::AptitudeScale() {
  std::int32_t scale = kDefaultAptitudeScale;
  if (m_pRecordLoader != nullptr) {
    if (m_pAptitudeDrawTable == nullptr)
      m_pAptitudeDrawTable = m_pRecordLoader->GetTable(TEXT(StateTableAptitudeDraw));
    if (m_pAptitudeDrawTable != nullptr) {
      scale = 0;
      const int rows = m_pAptitudeDrawTable->GetRowCount();
      for (int i = 0; i < rows; ++i) {
        const void* row = m_pAptitudeDrawTable->GetRowAt(i);
        if (row == nullptr) continue;
        const auto top = LoadField<std::int32_t>(row, offsetof(PetAptitudeDrawRow, maximum));
        if (top >= scale) scale = top;
      }
    }
  }
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(scale));
}

void CPetStateTabUILogic::DrawAptitudeChart(IPet* pet, int cx, int cy, int controlHeight) {
  if (pet == nullptr || m_pDisplay == nullptr) return;
  for (const std::int32_t r : kChartGridRadii) {
    const int top = ScreenCoord(std::int64_t{cy} - r);
    const int left = ScreenCoord(std::int64_t{cx} - r);
    const int bottom = ScreenCoord(std::int64_t{cy} + r);
    const int right = ScreenCoord(std::int64_t{cx} + r);
    m_pDisplay->DrawLine(cx, top, left, cy, kChartGridColour);
    m_pDisplay->DrawLine(left, cy, cx, bottom, kChartGridColour);
    m_pDisplay->DrawLine(cx, bottom, right, cy, kChartGridColour);
    m_pDisplay->DrawLine(right, cy, cx, top, kChartGridColour);
  }
  Aptitudes values{};
  if (!ReadAptitudes(pet, AptitudeScale(), &values)) return;
  std::int32_t max = 0;
  for (const std::int32_t cap : values.cap) max = std::max(max, cap);
  if (max <= 0) return;
  const RowSpan rows = ChartRows(cy, controlHeight);
  HostPoint corners[4];
  AreaCorners(values.cap, max, cx, cy, corners);
  FillQuad(corners, m_pDisplay, kSpeciesLimitColour, rows);
  AreaCorners(values.birth, max, cx, cy, corners);
  FillQuad(corners, m_pDisplay, kBirthColour, rows);
}

std::string CPetStateTabUILogic::AptitudeText(IPet* pet) {
  Aptitudes values{};
  if (pet == nullptr || !ReadAptitudes(pet, AptitudeScale(), &values)) return std::string();
  char text[kAptitudeTextSize];
  FormatBounded(text, kAptitudeTextSize, 1, kAptitudeTemplate, values.birth[kLife],
                values.cap[kLife], values.birth[kStrength], values.cap[kStrength],
                values.birth[kSpirit], values.cap[kSpirit], values.birth[kWisdom],
                values.cap[kWisdom]);
  return text;
}

int CPetStateTabUILogic::LuaPushAptitudeText(lua_State* L) {
  const std::string text =
      m_pSingleton != nullptr ? m_pSingleton->AptitudeText(m_pSingleton->SelectedPet()) : "";
  lua_pushstring(L, text.c_str()); /* text */
  return 1;
}

int CPetStateTabUILogic::LuaPushOtherAptitudeText(lua_State* L) {
  const std::string text = m_pSingleton != nullptr ? m_pSingleton->AptitudeText(ViewedPet()) : "";
  lua_pushstring(L, text.c_str()); /* text */
  return 1;
}

// ---------------------------------------------------------------------------
// Turning the models

int CPetStateTabUILogic::RotateModel(lua_State* L) {
  int mode = 0;
  int value = 0;
  if (m_pSingleton == nullptr || !ReadScriptInt32(L, 1, &mode) || !ReadScriptInt32(L, 2, &value))
    return 0;
  const auto turned = [value](int angle) {
    return static_cast<int>((std::int64_t{angle} + value + kFullTurn) % kFullTurn);
  };
  CPetStateTabUILogic& self = *m_pSingleton;
  switch (mode) {
    case kRotateSetSelected:
      self.m_nModelAngle = value;
      break;
    case kRotateTurnSelected:
      self.m_nModelAngle = turned(self.m_nModelAngle);
      break;
    case kRotateSetViewed:
      self.m_nViewedModelAngle = value;
      break;
    case kRotateTurnViewed:
      self.m_nViewedModelAngle = turned(self.m_nViewedModelAngle);
      break;
    default:
      break;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Cells

void CPetStateTabUILogic::OnItemDraw(const CellDrawEvent* e) {
  if (e == nullptr) return;
  switch (e->container) {
    case kCellsEquipment:
      DrawEquipmentCell(*e);
      break;
    case kCellsPortrait:
      DrawPortraitCell(*e, SelectedPet());
      break;
    case kCellsViewedPortrait:
      DrawPortraitCell(*e, ViewedPet());
      break;
    default:
      break;
  }
}

// The cell's item, and on the cell that a dragged equipment item left the
// animated mask, one frame every 50 ms.
void CPetStateTabUILogic::DrawEquipmentCell(const CellDrawEvent& e) {
  IItemManager* manager = m_pItemLogic != nullptr ? m_pItemLogic->GetItemManager() : nullptr;
  const bool dragged = m_dragged.kind == statetab::kEquipmentItemKind && m_dragged.dragging &&
                       m_dragged.slot != -1 && e.cell == m_dragged.slot;
  const bool empty = manager == nullptr || manager->GetItem(kCellsEquipment, 0, e.cell) == nullptr;
  if (dragged && empty && SelectedPet() != nullptr && m_pDragMaskImage != nullptr &&
      m_pDevice != nullptr) {
    const int frames = m_pDragMaskImage->GetFrameCount();
    if (frames > 0) {
      // The device's clock is a wrapping counter: read as unsigned, so that
      // the frame stays in range once the counter passes 2^31.
      const auto now = static_cast<std::uint32_t>(m_pDevice->GetTimeMs());
      const auto frame =
          static_cast<int>(now / kDragMaskFrameMs % static_cast<std::uint32_t>(frames));
      m_pDragMaskImage->Draw(ScreenCoord(std::int64_t{e.x} - 1), ScreenCoord(std::int64_t{e.y} - 1),
                             frame);
    }
  }
  const int cell = e.cell == kEquipmentAliasCell ? kEquipmentAliasedCell : e.cell;
  IItem* item = manager != nullptr ? manager->GetItem(kCellsEquipment, 0, cell) : nullptr;
  if (IItemRecord* record = item != nullptr ? item->GetRecord() : nullptr)
    record->DrawIcon(&e, 0, 0, 1, 0, 0, 0);
}

// The pet's portrait fitted into the cell less one pixel on each side,
// centred, its proportions kept, under the portrait frame. A picture that
// measures nothing is not drawn (its scale would divide by 0).
void CPetStateTabUILogic::DrawPortraitCell(const CellDrawEvent& e, IPet* pet) {
  IAvatar* view = pet != nullptr ? pet->GetPortraitView() : nullptr;
  if (view == nullptr) return;
  const Centre centre = CentreOf(e.x, e.y, e.width, e.height);
  IAvatarSprite* sprite = view->GetSprite();
  if (sprite != nullptr && sprite->IsReady() && KernelRegistry() != nullptr) {
    const TextureHandle texture = FrameTexture(sprite);
    if (auto* display = FindService<IDisplay>(TEXT(KeyStateDisplay))) {
      const int tw = display->GetTextureWidth(texture);
      const int th = display->GetTextureHeight(texture);
      if (tw > 0 && th > 0) {
        const float scale =
            std::min(static_cast<float>(std::int64_t{e.width} - 2) / static_cast<float>(tw),
                     static_cast<float>(std::int64_t{e.height} - 2) / static_cast<float>(th));
        display->SetTransformOrigin(static_cast<float>(tw / 2), static_cast<float>(th / 2));
        display->SetTransformScale(scale, scale);
        display->DrawTexture(ScreenCoord(std::int64_t{centre.x} - 1),
                             ScreenCoord(std::int64_t{centre.y} - 1), texture, kTextureDrawFlags,
                             kTextureTintNone);
        display->SetTransformOrigin(0.0f, 0.0f);
        display->SetTransformAngle(0.0f);
        display->SetTransformScale(1.0f, 1.0f);
      }
    }
  }
  if (m_pPortraitFrameImage != nullptr) m_pPortraitFrameImage->Draw(e.x, e.y, 0);
}
