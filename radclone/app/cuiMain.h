#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "protocol/AddressRange.h"
#include "radclone/clone/CloneChecks.h"
#include "radclone/clone/CloneSession.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/model/DataCheck.h"
#include "radclone/model/Segchar.h"
#include "radclone/pump/cmcTask.h"
#include "radclone/pump/cmcTick.h"
#include "radclone/sheet/cmcCellObj.h"
#include "radclone/sheet/cmcEvent.h"
#include "radclone/sheet/datSheetEnv.h"

class cmcClnFile;
class cuiPrinting;
class cuiMenu;
class cuiToolBar;
class cuiTree;
class cuiSheet;
class cmcEvMan;
struct dst_CDrv_Result;
class cmcGTex;
class indEnviron;
class MainView;
namespace platform {
class TimerService;
}  // namespace platform

// The model-independent main controller: owns the images, knows the current file and the model
// type, carries out the document commands, tracks changes and runs the periodic work.
// indMain adds this radio's constants and rules through the virtual slots.
class cuiMain {
public:
    struct Services {
        indEnviron& environ;
        cmcGTex& overlay;
        cmcEvMan& events;
        platform::Dialogs& dialogs;
        platform::TimerService& timers;
        std::string programDirectory;  // with its trailing '/'
    };

    explicit cuiMain(const Services& services);
    virtual ~cuiMain();
    cuiMain(const cuiMain&) = delete;
    cuiMain& operator=(const cuiMain&) = delete;

    // --- slots -----------------------------------------------------------------------------
    virtual void InitConstants();
    virtual void BuildUi(MainView& view);
    virtual void RebuildTree();
    virtual int CheckImage(const cmcEeprom& image, bool withSignature);  // 0 good, 1 bad
    virtual bool IsNewerData(const cmcEeprom& image);
    virtual void AfterImageLoaded(cmcEeprom& image);
    virtual void PrepareImage(cmcEeprom& image);
    virtual void PrepareImageForWrite(cmcEeprom& image);
    virtual void CheckData(int& errors, int& warnings);
    // The codec the data check evaluates its cells with.
    virtual CellCodec ModelCodec();
    virtual void LoadInitialImage();
    virtual bool CanCloneWrite() { return true; }
    virtual void CloneWrite();
    // The radio has answered: prepares the copy that is sent; false withholds the write.
    virtual bool CloneWriteConnected(cmcEeprom& copy);
    // Whether the image holds a channel in use; a clone write of one without any is refused.
    virtual bool HasChannelInUse(const cmcEeprom&) { return true; }
    virtual AddressRanges RangeTable(int kind);
    virtual void KeyTyped(char c);
    // The navigation tree of the given record stem.
    virtual std::unique_ptr<cuiTree> CreateTree(const std::string& recordBase);
    // What a step of the history changes, as the status bar names it ("1-3 to 1-5").
    virtual std::string DescribeChange(const std::vector<uint8_t>& other, const cmcEeprom& image);

    // --- commands --------------------------------------------------------------------------
    void New();
    void Open();
    bool OpenFile(const std::string& path);
    bool Save();
    bool SaveAs();
    bool SaveFile(const std::string& path);
    void Exit();
    void ChangeModel(uint8_t type, bool ask);
    void EnterMakerMode();
    void CloneRead();
    void CloneInfo();
    // Shows the sheet a descriptor names ('[Class]RecordBase,Parameter'); false, with a message,
    // when the overlay has no such sheet.
    bool OpenSheet(const std::string& descriptor);
    // Remembers the shown sheet's position and closes it.
    void CloseSheet();
    // Opens the sheet of the selected tree node (its cell's Enter) unless it is shown already.
    void OpenSelectedSheet();
    // File > Print: the shown sheet or all sheets of the tree, on a printer or into a PDF file.
    void Print(bool all, bool toPdf);
    cuiPrinting& Printing() { return *printing_; }
    MainView* View() const { return view_; }
    // The commands of the Port and Help menus that open windows.
    void PortDialog();
    void Help();
    // A normal message in the status bar.
    void StatusMessage(const std::string& text);
    // Makes a valid port number (1..256) of what the user typed; nothing for anything else.
    static std::optional<int32_t> ParsePortNumber(const std::string& text);
    static constexpr int32_t kMaxPort = 256;
    cuiTree* Tree() const { return tree_.get(); }
    cuiMenu* Menu() const { return menu_.get(); }
    cuiToolBar* ToolBar() const { return toolBar_.get(); }
    // Where each sheet was left: most recent first, one entry per descriptor.
    struct SheetPosition {
        std::string descriptor;
        int32_t col, row, leftCol, topRow;
    };
    const std::vector<SheetPosition>& Positions() const { return positions_; }
    // The window is going away: nothing may be shown in it any more.
    void DetachView();
    cuiSheet* CurrentSheet() const { return sheet_.get(); }
    // What sheets read from the program: image, model type, font size, events, the model codec;
    // brought up to date at every call.
    datSheetEnv& SheetEnv();
    // Fills the sheet environment from the current image, model type and font size.
    void PrepareSheetEnv();

    // Asks about unsaved changes; the answer is Yes when there is nothing to save.
    platform::MsgAnswer SaveChangesPrompt(bool otherFile);
    // The close query of the main window: false keeps the program running.
    bool CloseQuery();
    // The window is closing for good: periodic work stops.
    void Closed();

    // After a cell change: sets the modified flag when the image differs from the saved one.
    bool IsModified();

    // Undo and redo of every change made to the image since it was loaded, made new or read.
    static constexpr size_t kUndoSteps = 200;
    bool Undo();
    bool Redo();
    bool CanUndo();
    bool CanRedo() const { return !redo_.empty(); }
    // Takes a change of the image made since the last look into the history; true when there was
    // one. The periodic task looks every tick, so one held key makes one step.
    bool TrackChanges();
    bool IsUntitled() const { return fileName_.empty(); }
    // Restarts the countdown of the deferred data check.
    void RestartDataCheck();

    void SetArguments(std::vector<std::string> args) { arguments_ = std::move(args); }
    const std::vector<std::string>& Arguments() const { return arguments_; }

    // The debug tools: the compare window lists the bytes changed since the compare base and
    // makes the current image the new base; SetCompareBase only does the latter.
    std::vector<std::string> DebugCompare();
    void SetCompareBase();
    // The segment model the display texts and the pattern editor use.
    const Segchar& Segments() const { return segments_; }

    // --- state -----------------------------------------------------------------------------
    cmcEvMan& Events() { return s_.events; }
    cmcGTex& Overlay() { return s_.overlay; }
    platform::Dialogs& Dialogs() { return s_.dialogs; }
    indEnviron& Environ() { return s_.environ; }
    cmcEeprom& CurrentImage() { return current_; }
    cmcEeprom& InitialImage() { return initial_; }
    cmcEeprom& SavedImage() { return saved_; }
    cmcEeprom& CompareImage() { return compare_; }
    const std::string& FileName() const { return fileName_; }
    const std::string& LastDirectory() const { return lastDirectory_; }
    bool Modified() const { return modified_; }
    bool MakerMode() const { return maker_; }
    uint8_t ModelType() const;
    std::string Caption() const;
    int32_t ImageSize() const { return imageSize_; }
    bool DataCheckPending() const { return dataCheck_ != nullptr; }
    // The sheets the last data check found warnings and errors on, for the tree's marks.
    const std::vector<std::string>& WarningSheets() const { return warningSheets_; }
    const std::vector<std::string>& ErrorSheets() const { return errorSheets_; }
    static constexpr int kMaxCheckCells = ::kMaxCheckCells;
    indCloneMan& CloneManager() { return session_->Manager(); }
    // The radio's identity as the last clone connection reported it.
    const clonecheck::RadioIdentity& RadioIdentity() const { return session_->Identity(); }

protected:
    // Resets change tracking: the saved image becomes the current one.
    void Reset();
    // A fresh history: the current image is where undo stops.
    void ResetHistory();
    // The image became `image` by undo or redo.
    void ShowHistoryStep(const std::vector<uint8_t>& image);
    // After New, an open, a clone read, undo or redo: everything shown follows the new image.
    void ImageReplaced();
    void UpdateCaption();
    // Loads a clone file into image with this model's words, revision and the given coverage.
    // A clone file object for image with this model's words and map revision.
    void PrepareCloneFile(cmcClnFile& file, cmcEeprom& image) const;
    int LoadCloneFile(const std::string& path, cmcEeprom& image, const AddressRanges* ranges);
    void PeriodicTask();
    void RememberPosition();
    void HandleMenuEvent(const cmcEvent& event);
    void CreateImages();
    // Model word, port, speed and progress window for the next clone operation.
    void PrepareCloneSession();
    void CloneReadDone(dst_CDrv_Result& result);
    virtual void HandleEvent(const cmcEvent& event);
    std::string Text(const char* key, int line = 0);
    std::string RecordText(const char* key);
    platform::FileDialogOptions DialogOptions(const std::string& fileName);

    Services s_;
    MainView* view_ = nullptr;

    // Model constants, set by InitConstants.
    int32_t eepromSize_ = 0;
    int32_t mapSize_ = 0;
    int32_t imageSize_ = 0;
    int32_t lastClonedAddress_ = 0;
    int32_t blockLength_ = 16;
    uint16_t modelWord1_ = 0;
    uint16_t modelWord2_ = 0;

    std::string lastDirectory_;
    std::string fileName_;
    bool modified_ = false;
    bool maker_ = false;
    std::vector<std::string> arguments_;

    cmcEeprom current_, initial_, saved_, compare_;
    Segchar segments_;
    std::unique_ptr<cmcTick> dataCheck_;
    std::vector<std::string> warningSheets_, errorSheets_;
    std::unique_ptr<CloneSession> session_;
    datSheetEnv sheetEnv_;
    std::unique_ptr<cuiSheet> sheet_;
    std::unique_ptr<cuiMenu> menu_;
    std::unique_ptr<cuiToolBar> toolBar_;
    std::unique_ptr<cuiTree> tree_;
    std::vector<SheetPosition> positions_;
    bool restoreGridFocus_ = false;
    cmcTick treeChange_;
    // A sheet that failed to open is not retried by the periodic task until another is chosen.
    std::string failedSheet_;
    std::vector<std::vector<uint8_t>> undo_, redo_;
    std::vector<uint8_t> shadow_;  // the image as the history last saw it
    cmcTask::Ptr task_;
    std::unique_ptr<cuiPrinting> printing_;

private:
    static void OnEvent(void* context, const cmcEvent& event);
};
