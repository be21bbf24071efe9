#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "radclone/model/CellHost.h"
#include "radclone/model/CodecCall.h"
#include "radclone/model/Segchar.h"
#include "radclone/sheet/CellNames.h"
#include "radclone/sheet/cmcCellObj.h"

class cmcEeprom;
class cmcGTex;
class cmcFCache;
class datItem;

// The field codec of the VR-6600LX: for every cell label, what the cell shows from the current
// image, what its keys do, how typed or chosen values are checked and written back. Holds only
// the addresses of the current and initial images; every request reads the image afresh.
class indActiveCell final {
public:
    // What a label's handler works with for one request.
    struct Ctx {
        CodecCall& call;
        datItem& item;
        cmcEeprom& image;
        int kind;
        int32_t category;
        int32_t label;
        int32_t index;
        indActiveCell& self;
    };
    // Serves one request; 1 when the value changed (the item is then committed).
    using Handler = std::function<int(Ctx&)>;

    indActiveCell(cmcGTex& overlay, cmcFCache& lists, CellHost& host);
    ~indActiveCell();
    indActiveCell(const indActiveCell&) = delete;
    indActiveCell& operator=(const indActiveCell&) = delete;

    void SetImages(cmcEeprom* current, cmcEeprom* initial);
    // The CellCodec contract: the answer for sheet commands (nothing, popup opened, open editor).
    int Codec(cmcCellObj& request, bool allowRefresh);
    CellCodec AsCodec() {
        return [this](cmcCellObj& r, bool allowRefresh) { return Codec(r, allowRefresh); };
    }

    // Whether this dispatcher serves the label (the placeholder otherwise).
    bool Serves(int32_t label) const;
    // Labels shown as "<label> *Yet*" on purpose: served elsewhere or without a place in memory.
    static bool IsPlaceholderLabel(int32_t label);

    // The segment model the display texts are drawn with: the program's, or one read from the
    // overlay on first use when none was given.
    void SetSegments(const Segchar* segments) { segments_ = segments; }
    const Segchar& Segments();

    cmcGTex& Overlay() { return overlay_; }
    cmcFCache& Lists() { return lists_; }
    CellHost& Host() { return host_; }
    uint8_t ModelType() const { return host_.ModelType(); }

private:
    void BuildTable();
    void AddChannelHandlers();
    void AddItemHandlers();
    void AddGlobalHandlers();
    void AddMenuAndInfoHandlers();
    void Add(const char* label, Handler h);
    int Serve(CodecCall& call, bool allowRefresh);
    bool RouteClipboard(cmcCellObj& r, int kind);

    cmcGTex& overlay_;
    cmcFCache& lists_;
    CellHost& host_;
    cmcEeprom* current_ = nullptr;
    cmcEeprom* initial_ = nullptr;
    std::array<Handler, kLabelCount> handlers_;
    const Segchar* segments_ = nullptr;
    std::unique_ptr<Segchar> ownSegments_;
};
