/*
 * Runs the main window's document. It owns the edited image with its saved, initial and compare
 * copies, along with the navigation tree, the shown sheet, the menus, a periodic task, the clone
 * session and printing. BuildUi attaches the view and DetachView removes it, and most commands
 * first close popups through the event manager before acting on current_. Edits are not reported
 * directly: the periodic task compares current_ with a shadow copy, pushes undo steps, marks the
 * document modified and restarts a delayed data check. Opening, reading, new documents and model
 * changes replace the whole image, then reset the saved state and history and announce the
 * replacement.
 */
#include "radclone/app/cuiMain.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/Fatal.h"
#include "platform/ProgramInfo.h"
#include "platform/SerialPortName.h"
#include "radclone/app/DebugTools.h"
#include "radclone/app/MainView.h"
#include "radclone/app/cuiPrinting.h"
#include "radclone/clone/indCloneMan.h"
#include "radclone/core/ModelConstants.h"
#include "radclone/core/ModelRules.h"
#include "radclone/core/TextFormat.h"
#include "radclone/core/cmcClnFile.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/core/indEnviron.h"
#include "radclone/model/DataCheck.h"
#include "radclone/model/SheetFactory.h"
#include "radclone/sheet/CellNames.h"
#include "radclone/sheet/EventNumbers.h"
#include "radclone/sheet/GridControl.h"
#include "radclone/sheet/cmcCellCapsule.h"
#include "radclone/sheet/cmcCellParser.h"
#include "radclone/sheet/cmcEvMan.h"
#include "radclone/sheet/cuiMenu.h"
#include "radclone/sheet/cuiSheet.h"
#include "radclone/sheet/cuiTree.h"

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

std::string CurrentDirectory() {
    std::error_code ec;
    std::string dir = std::filesystem::current_path(ec).string();
    // A failed or empty current path falls back to "/". The result always ends in '/', so file
    // names can be appended directly.
    if (ec || dir.empty()) return "/";
    return dir.back() == '/' ? dir : dir + "/";
}

// Paths are kept absolute, so "the file already open" and the recent list compare alike.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    // On error the path is kept as given; otherwise "." and ".." parts are folded, so "/a/./b" and
    // "/a/b" compare equal.
    return ec ? path : p.lexically_normal().string();
}

// Shows the busy cursor for the lifetime of the scope, including on early return. A null view
// makes it do nothing.
class BusyCursor {
public:
    explicit BusyCursor(MainView* view) : view_(view) {
        if (view_) view_->SetBusy(true);
    }
    ~BusyCursor() {
        if (view_) view_->SetBusy(false);
    }

private:
    MainView* view_;
};

}  // namespace

cuiMain::cuiMain(const Services& services) : s_(services) {
    // The overlay is pointed at its file before anything reads from it, and segments_ is loaded
    // from it next.
    s_.overlay.SetFileName(s_.programDirectory + "RADCLONE.OVL");
    segments_.Load(s_.overlay);
    lastDirectory_ = CurrentDirectory();
    task_ = cmcTask::Create(s_.timers);
    task_->SetCallback([this](cmcTask&) { PeriodicTask(); });
    session_ = std::make_unique<CloneSession>(s_.timers, s_.overlay, s_.dialogs);
    // Judges an image for the session: kBadImage when it is not of this radio (checked with the
    // signature), kNewerData when IsNewerData says so, otherwise kOk.
    session_->SetImageCheck([this](const cmcEeprom& image) -> uint8_t {
        if (CheckImage(image, true) != 0) return clonewire::kBadImage;
        if (IsNewerData(image)) return clonewire::kNewerData;
        return clonewire::kOk;
    });
    s_.events.Subscribe(&cuiMain::OnEvent, this);
    printing_ = std::make_unique<cuiPrinting>(*this);
}

cuiMain::~cuiMain() {
    // Printing, which was given this object, stops first. The sheet is retired before the tree,
    // and the event subscription ends last, so events reach this object until the end.
    printing_.reset();
    CloseSheet();
    tree_.reset();
    s_.events.Unsubscribe(&cuiMain::OnEvent, this);
}

bool cuiMain::OpenSheet(const std::string& descriptor) {
    if (!view_) return false;
    // A descriptor that fails the check is remembered in failedSheet_. The tree and the periodic
    // task then skip it until the tree selection changes.
    if (!SheetDescriptorProblem(descriptor, s_.overlay).empty()) {
        failedSheet_ = descriptor;
        s_.dialogs.MessageBox(Text("GI_Mess_UnknownSheet") + descriptor, Text("GI_Sys_AppTitle"), MsgIcon::Error,
                              MsgButtons::Ok);
        return false;
    }
    failedSheet_.clear();
    // The old sheet's position is saved before the new sheet is built, so reopening a descriptor
    // restores its cursor and view.
    CloseSheet();
    PrepareSheetEnv();
    sheet_ = CreateSheet(descriptor, s_.overlay, view_->Measurer(), sheetEnv_);
    sheet_->SetPopups(view_->Popups());
    // positions_ holds one entry per descriptor, newest first, so the first match is the latest.
    for (const SheetPosition& p : positions_) {
        if (p.descriptor != descriptor) continue;
        sheet_->SetSavedPosition(p.col, p.row, p.leftCol, p.topRow);
        break;
    }
    sheet_->Build();
    view_->ShowSheet(sheet_.get());
    view_->FocusAfterOpen(restoreGridFocus_);
    return true;
}

void cuiMain::PrepareSheetEnv() {
    sheetEnv_.fontPercentage = s_.environ.FontSizePercentage();
    sheetEnv_.pmrSelected = ModelType() == 1;
    sheetEnv_.image = &current_;
    sheetEnv_.events = &s_.events;
    sheetEnv_.codec = ModelCodec();
}

void cuiMain::RememberPosition() {
    if (!sheet_ || !sheet_->Control()) return;
    const GridControl& grid = *sheet_->Control();
    const std::string& name = sheet_->GetDescriptor();
    // Removing the old entry before inserting at the front keeps one entry per descriptor, with
    // the newest first.
    std::erase_if(positions_, [&](const SheetPosition& p) { return p.descriptor == name; });
    positions_.insert(positions_.begin(),
                      SheetPosition{name, sheet_->Col(), sheet_->Row(), grid.LeftCol(), grid.TopRow()});
    // The next open gives the focus back to the grid unless the tree holds it now.
    restoreGridFocus_ = !(view_ && view_->TreeHasFocus());
}

void cuiMain::OpenSelectedSheet() {
    const cmcCellCapsule* node = tree_ ? tree_->SelectedCapsule() : nullptr;
    if (!node || !node->subText || node->subText->empty()) return;
    // Nothing happens when the node names no sheet, when its sheet is already shown, or when it
    // failed to open last time.
    if (sheet_ && sheet_->GetDescriptor() == *node->subText) return;
    if (*node->subText == failedSheet_) return;
    cmcCellObj request;
    request.capsule = node;
    request.command = cmcCellObj::kEnter;
    // The request goes to the model codec as an Enter on the node; what opens is up to that codec.
    ModelCodec()(request, false);
}

datSheetEnv& cuiMain::SheetEnv() {
    // The environment is refreshed on every call, so callers see the current font size, model
    // type, image and codec.
    PrepareSheetEnv();
    return sheetEnv_;
}

void cuiMain::DetachView() {
    // Printing stops and the sheet is retired while the view still exists. Afterwards view_ is
    // null, and the paths that need a view return early.
    printing_->Stop();
    CloseSheet();
    view_ = nullptr;
}

void cuiMain::CloseSheet() {
    if (!sheet_) return;
    RememberPosition();
    if (view_) view_->ShowSheet(nullptr);
    // The view decides when the retired sheet is freed; the reset below covers the case without a
    // view.
    if (view_) view_->RetireSheet(std::move(sheet_));
    sheet_.reset();
}

// Without a view that defers it, the sheet is freed at once.
void MainView::RetireSheet(std::unique_ptr<cuiSheet> sheet) {
    sheet.reset();
}

void cuiMain::OnEvent(void* context, const cmcEvent& event) {
    // context is the this pointer given to Subscribe.
    static_cast<cuiMain*>(context)->HandleEvent(event);
}

void cuiMain::HandleEvent(const cmcEvent& event) {
    HandleMenuEvent(event);
}

void cuiMain::HandleMenuEvent(const cmcEvent& event) {
    switch (event.type) {
        case EvNo::RefreshMenusToolbar:
            s_.events.SendEvent(EvNo::MenusReread);
            s_.events.SendEvent(EvNo::ToolbarReread);
            break;
        case EvNo::ShowAbout:
            if (view_) view_->ShowAbout();
            break;
        case EvNo::OpenFreeDebug:
            if (view_) view_->ShowDebugText();
            break;
        case EvNo::OpenEepromDebug:
            if (view_) view_->ShowEepromWindow();
            break;
        case EvNo::OpenDebugCompare: {
            std::vector<std::string> lines = DebugCompare();
            if (view_) view_->ShowCompare(lines);
            break;
        }
        case EvNo::CopyImageToCompare:
            SetCompareBase();
            break;
        case EvNo::ClearMenuItems:
            // The Edit menu says so when no sheet lends it a menu.
            if (menu_) menu_->BuildUnder(static_cast<int32_t>(event.value2), "GI_PMenu_NoItem", nullptr);
            break;
        case EvNo::BuildMenu:
            // value1 must be set before Object1 is read. The items are built under the menu item
            // that value2 names.
            if (menu_ && event.value1)
                menu_->BuildUnder(static_cast<int32_t>(event.value2), std::string(event.Text()),
                                  event.Object1<cuiMenu>()->OnClick());
            break;
        default:
            break;
    }
}

std::vector<std::string> cuiMain::DebugCompare() {
    // The lines compare against the last base, and then the base moves to the current image. Each
    // compare therefore shows only what changed since the previous compare or copy.
    std::vector<std::string> lines = debugtools::CompareLines(compare_, current_);
    SetCompareBase();
    return lines;
}

void cuiMain::SetCompareBase() {
    compare_.Assign(current_);
}

void cuiMain::InitConstants() {
    // All sizes start at zero and the block length at 16; CreateImages later sizes the images from
    // imageSize_.
    eepromSize_ = mapSize_ = imageSize_ = lastClonedAddress_ = 0;
    blockLength_ = 16;
    modelWord1_ = modelWord2_ = 0;
}

void cuiMain::CreateImages() {
    current_.SetSize(imageSize_);
    // The other copies take the freshly sized image, so nothing counts as modified and a compare
    // shows no difference.
    initial_.Assign(current_);
    saved_.Assign(current_);
    compare_.Assign(current_);
}

std::string cuiMain::Text(const char* key, int line) {
    return s_.overlay.GetText(key, line);
}

std::string cuiMain::RecordText(const char* key) {
    return s_.overlay.GetRecordText(key);
}

uint8_t cuiMain::ModelType() const {
    return s_.environ.ModelType();
}

// ---------------------------------------------------------------------------------------------
// Building the window and the tree

void cuiMain::BuildUi(MainView& view) {
    view_ = &view;
    // A stored model type other than 0 or 1 falls back to 0.
    if (ModelType() > 1) s_.environ.SetModelType(0);
    LoadInitialImage();
    // The initial image is loaded first, so the edited, saved and compare copies all start from it
    // with empty history.
    current_.Assign(initial_);
    Reset();
    ResetHistory();
    compare_.Assign(initial_);
    menu_ = std::make_unique<cuiMenu>(s_.overlay, "GI_Menu_Main");
    menu_->BuildUnder(label::kMenuEditTop, "GI_PMenu_NoItem", nullptr);
    toolBar_ = std::make_unique<cuiToolBar>(s_.overlay, "GI_ToolBar_Main");
    view_->ShowMenus(*menu_, *toolBar_);
    s_.events.SendEvent(EvNo::RefreshMenusToolbar);
    RebuildTree();
    // This is checked only after the tree is built: an imageSize_ below mapSize_ raises a fatal
    // error.
    if (imageSize_ < mapSize_) platform::Fatal("Self Check Error.\nEEPROM Map is too large.");
    task_->SetInterval(50);
    view_->ShowWindow();
    // The first sheet comes with the window: the tree's change delay is for a user moving
    // through the tree, and waiting for it made the start a third of a second slower.
    treeChange_ = cmcTick();
    OpenSelectedSheet();
    // A sheet can be named on the command line; the tree opens the others. Its node is selected,
    // so the tree shows where the sheet belongs.
    for (size_t i = 0; i + 1 < arguments_.size(); ++i) {
        // Only "--sheet" followed by a name is taken. A sheet that fails to open selects no node.
        if (arguments_[i] == "--sheet" && OpenSheet(arguments_[i + 1]))
            s_.events.SendEventText(EvNo::SelectTreeNode, 0, 0, arguments_[i + 1]);
    }
}

void cuiMain::RebuildTree() {
    // The shown sheet and the tree are taken off the view before the old tree is freed.
    CloseSheet();
    if (view_) view_->ShowTree(nullptr);
    tree_.reset();
    tree_ = CreateTree(Text("GI_Tree_Main", ModelType()));
    tree_->SetSelectionListener([this] {
        failedSheet_.clear();
        // Each selection change clears the failed sheet and restarts the delay read from
        // GI_Sys_TreeChangeDelay; a negative or non-numeric value gives 0.
        treeChange_.Start(static_cast<uint32_t>(std::max(0, std::atoi(Text("GI_Sys_TreeChangeDelay").c_str()))));
    });
    tree_->Build();
    int errors = 0, warnings = 0;
    // The marks are placed on the new tree before the view shows it.
    CheckData(errors, warnings);
    if (view_) view_->ShowTree(tree_.get());
    s_.events.SendEvent(EvNo::RebuildChannelTree);
    if (!tree_->Roots().empty()) tree_->Select(tree_->Roots().front().get());
}

std::unique_ptr<cuiTree> cuiMain::CreateTree(const std::string& recordBase) {
    return std::make_unique<cuiTree>(s_.overlay, recordBase, s_.events);
}

void cuiMain::CheckData(int& errors, int& warnings) {
    DataCheckResult result = RunDataCheck(s_.overlay, ModelCodec());
    errors = result.errors;
    warnings = result.warnings;
    warningSheets_ = std::move(result.warningSheets);
    errorSheets_ = std::move(result.errorSheets);
    if (tree_) tree_->ShowMarks(warningSheets_, errorSheets_);
}

CellCodec cuiMain::ModelCodec() {
    return PlaceholderCodec;
}

// ---------------------------------------------------------------------------------------------
// Images

int cuiMain::CheckImage(const cmcEeprom& image, bool withSignature) {
    // Returns 0 when the image is of this radio and 1 when it is not.
    return model::IsImageOfThisRadio(image, current_, withSignature) ? 0 : 1;
}

bool cuiMain::IsNewerData(const cmcEeprom&) {
    return false;
}

void cuiMain::AfterImageLoaded(cmcEeprom&) {}

void cuiMain::PrepareImage(cmcEeprom&) {}

void cuiMain::PrepareImageForWrite(cmcEeprom&) {}

AddressRanges cuiMain::RangeTable(int) {
    // Every range purpose gets the same list: address 0 to the last cloned address, then the end
    // pair.
    return {{0x0000, model::kLastClonedAddress}, kRangeEnd};
}

void cuiMain::PrepareCloneFile(cmcClnFile& file, cmcEeprom& image) const {
    model::PrepareCloneFile(file, &image);
    file.SetModelWords(modelWord1_, modelWord2_);
}

int cuiMain::LoadCloneFile(const std::string& path, cmcEeprom& image, const AddressRanges* ranges) {
    cmcClnFile file(s_.overlay, s_.dialogs);
    PrepareCloneFile(file, image);
    return file.Load(path, ranges);
}

void cuiMain::LoadInitialImage() {
    std::string path = s_.programDirectory + Text("GI_App_InitialFile", ModelType());
    AddressRanges ranges = RangeTable(model::kRangeFileLoad);
    // The initial image is required; without it the program stops with a fatal error naming the
    // path.
    if (LoadCloneFile(path, initial_, &ranges) != cmcClnFile::kOk) platform::Fatal("Cannot open '" + path + "'.");
}

// ---------------------------------------------------------------------------------------------
// Change tracking

std::string cuiMain::Caption() const {
    // An untitled document shows "Untitled" as its name.
    std::string name = platform::FileNameOf(fileName_.empty() ? lastDirectory_ + "Untitled" : fileName_);
    return name + " - " + s_.overlay.GetText("GI_Sys_AppTitle");
}

void cuiMain::UpdateCaption() {
    if (!view_) return;
    view_->SetCaption(Caption());
    view_->SetModified(modified_);
}

void cuiMain::Reset() {
    saved_.Assign(current_);
    // saved_ becomes the baseline that IsModified compares against.
    modified_ = false;
    UpdateCaption();
}

// The whole image is another one now: the tree's bank nodes and marks follow it, and the shown
// sheet is laid out again for it, cursor and view where they were.
void cuiMain::ImageReplaced() {
    s_.events.SendEvent(EvNo::RebuildChannelTree);
    int errors = 0, warnings = 0;
    CheckData(errors, warnings);
    if (!sheet_) return;
    PrepareSheetEnv();
    // The environment is refreshed before the relayout, since the image or the model may have
    // changed.
    sheet_->Relayout();
}

bool cuiMain::IsModified() {
    // The flag is only turned on here. Reset clears it, as does a history step that returns to the
    // saved image.
    if (!modified_ && !current_.Equals(saved_)) {
        modified_ = true;
        UpdateCaption();
    }
    return modified_;
}

void cuiMain::RestartDataCheck() {
    // Each change restarts the wait of 250, so the check runs once edits pause; PeriodicTask runs
    // it when Remaining reaches 0.
    if (!dataCheck_) dataCheck_ = std::make_unique<cmcTick>();
    dataCheck_->Start(250);
}

void cuiMain::ResetHistory() {
    undo_.clear();
    redo_.clear();
    shadow_.assign(current_.Buffer(), current_.Buffer() + current_.GetSize());
}

bool cuiMain::TrackChanges() {
    // The shadow copy is compared with the image; an unchanged image returns false and records
    // nothing.
    if (std::equal(shadow_.begin(), shadow_.end(), current_.Buffer()) &&
        shadow_.size() == static_cast<size_t>(current_.GetSize()))
        return false;
    const std::string change = debugtools::ChangeLine(shadow_, current_);
    if (!change.empty()) s_.events.SendEventText(EvNo::DebugText, 0, 0, change);
    // The image as it was before the change becomes an undo step. Past kUndoSteps the oldest step
    // is dropped, and any new edit clears redo.
    undo_.push_back(std::move(shadow_));
    if (undo_.size() > kUndoSteps) undo_.erase(undo_.begin());
    redo_.clear();
    shadow_.assign(current_.Buffer(), current_.Buffer() + current_.GetSize());
    IsModified();
    RestartDataCheck();
    return true;
}

bool cuiMain::CanUndo() {
    // Edits not yet recorded are recorded first, so an edit made since the last tick can be
    // undone.
    TrackChanges();
    return !undo_.empty();
}

void cuiMain::ShowHistoryStep(const std::vector<uint8_t>& image) {
    s_.events.SendEvent(EvNo::ClosePopups);
    current_.SetBlock(0, image.data(), static_cast<int32_t>(image.size()));
    shadow_ = image;
    // Stepping back onto the saved image clears modified_.
    modified_ = !current_.Equals(saved_);
    UpdateCaption();
    ImageReplaced();
}

bool cuiMain::Undo() {
    if (!CanUndo()) return false;
    // After TrackChanges, shadow_ equals current_, so it is the state to redo.
    redo_.push_back(shadow_);
    std::vector<uint8_t> image = std::move(undo_.back());
    undo_.pop_back();
    // The change is described before current_ is overwritten.
    const std::string what = DescribeChange(image, current_);
    ShowHistoryStep(image);
    StatusMessage(FormatText(Text("GI_Status_History", 0), {what}));
    return true;
}

bool cuiMain::Redo() {
    TrackChanges();
    if (redo_.empty()) return false;
    undo_.push_back(shadow_);
    std::vector<uint8_t> image = std::move(redo_.back());
    redo_.pop_back();
    const std::string what = DescribeChange(image, current_);
    ShowHistoryStep(image);
    StatusMessage(FormatText(Text("GI_Status_History", 1), {what}));
    return true;
}

std::string cuiMain::DescribeChange(const std::vector<uint8_t>&, const cmcEeprom&) {
    return Text("GI_Status_History", 2);
}

void cuiMain::PeriodicTask() {
    TrackChanges();
    // The tree's delay has run out, so the selected sheet opens.
    if (treeChange_.IsRunning() && treeChange_.Remaining() == 0) OpenSelectedSheet();
    // With no sheet shown, the window visible and no delay pending, the tree's selection opens.
    // Without a tree, the sheet shown most recently opens, unless it failed last time.
    if (!sheet_ && view_ && view_->IsShown() && !treeChange_.IsRunning()) {
        if (tree_)
            OpenSelectedSheet();
        else if (!positions_.empty() && positions_.front().descriptor != failedSheet_)
            OpenSheet(positions_.front().descriptor);
    }
    if (dataCheck_ && dataCheck_->Remaining() == 0) {
        // The timer is dropped before the check, so one pause runs the check only once.
        dataCheck_.reset();
        int errors = 0, warnings = 0;
        CheckData(errors, warnings);
        s_.events.SendEventText(
            EvNo::DebugText, 0, 0,
            "Data check: " + std::to_string(errors) + " errors, " + std::to_string(warnings) + " warnings");
        s_.events.PostEvent(EvNo::EepromDebugRedraw);
    }
    printing_->Tick();
}

// ---------------------------------------------------------------------------------------------
// Document commands

MsgAnswer cuiMain::SaveChangesPrompt(bool otherFile) {
    s_.events.SendEvent(EvNo::ClosePopups);
    // An edit that has not been announced yet still counts.
    if (!IsModified()) return MsgAnswer::Yes;
    std::string question = otherFile
                               ? Text("GI_Mess_Confirm_WriteAnother")
                               : FormatText(Text("GI_Mess_Confirm_WriteFile"),
                                            {IsUntitled() ? std::string("Untitled") : platform::FileNameOf(fileName_)});
    MsgAnswer answer =
        s_.dialogs.MessageBox(question, Text("GI_Sys_AppTitle"), MsgIcon::Warning, MsgButtons::YesNoCancel);
    if (answer == MsgAnswer::Yes) {
        // A save that fails or is cancelled turns Yes into Cancel, so the caller keeps the
        // changes.
        bool saved = (IsUntitled() || otherFile) ? SaveAs() : SaveFile(fileName_);
        if (!saved) answer = MsgAnswer::Cancel;
    }
    return answer;
}

void cuiMain::New() {
    if (SaveChangesPrompt(false) == MsgAnswer::Cancel) return;
    current_.Assign(initial_);
    fileName_.clear();
    Reset();
    ResetHistory();
    ImageReplaced();
}

platform::FileDialogOptions cuiMain::DialogOptions(const std::string& fileName) {
    return {Text("GI_Sys_Dialog_FOpen", 0), Text("GI_Sys_Dialog_FOpen", 1), lastDirectory_, fileName};
}

void cuiMain::Open() {
    s_.events.SendEvent(EvNo::ClosePopups);
    if (auto path = s_.dialogs.GetOpenFileName(DialogOptions(""))) OpenFile(*path);
}

bool cuiMain::OpenFile(const std::string& rawPath) {
    std::string path = Absolute(rawPath);
    // Opening the file that is already open asks the write-another question and saves through Save
    // As.
    if (SaveChangesPrompt(path == fileName_) == MsgAnswer::Cancel) return false;
    // The file is read into a scratch image; current_ changes only when the load and its checks
    // succeed.
    cmcEeprom scratch;
    scratch.SetSize(imageSize_);
    int code;
    {
        BusyCursor busy(view_);
        cmcClnFile file(s_.overlay, s_.dialogs);
        PrepareCloneFile(file, scratch);
        // The open checks test the image without the signature and ask IsNewerData.
        model::OpenChecks checks{[this](const cmcEeprom& image) { return CheckImage(image, false) != 0; },
                                 [this](const cmcEeprom& image) { return IsNewerData(image); }};
        code = model::OpenCloneFile(file, path, scratch, RangeTable(model::kRangeFileLoad), checks);
    }
    if (code != cmcClnFile::kOk) return false;
    // The directory, name, caption and recent list are updated only after a successful load.
    lastDirectory_ = platform::DirectoryOf(path);
    fileName_ = path;
    UpdateCaption();
    s_.environ.Recent().AddToFront(path);
    current_.Assign(scratch);
    AfterImageLoaded(current_);
    Reset();
    ResetHistory();
    ImageReplaced();
    return true;
}

bool cuiMain::SaveFile(const std::string& rawPath) {
    std::string path = Absolute(rawPath);
    s_.events.SendEvent(EvNo::ClosePopups);
    // PrepareImage runs on current_ itself, not on a copy.
    PrepareImage(current_);
    cmcClnFile file(s_.overlay, s_.dialogs);
    PrepareCloneFile(file, current_);
    file.SetComment(model::CloneComment(current_));
    int code;
    {
        BusyCursor busy(view_);
        code = file.Save(path, RangeTable(model::kRangeFileSave));
    }
    // The directory, name and recent list change only on success. Reset then clears the modified
    // flag and updates the caption.
    if (code != cmcClnFile::kOk) return false;
    lastDirectory_ = platform::DirectoryOf(path);
    fileName_ = path;
    s_.environ.Recent().AddToFront(path);
    Reset();
    return true;
}

bool cuiMain::SaveAs() {
    auto path = s_.dialogs.GetSaveFileName(DialogOptions(platform::FileNameOf(fileName_)));
    // A cancelled dialog counts as not saved.
    return path && SaveFile(*path);
}

bool cuiMain::Save() {
    return IsUntitled() ? SaveAs() : SaveFile(fileName_);
}

void cuiMain::Exit() {
    // Closing goes through the window, so CloseQuery runs just as it does for the user.
    if (view_) view_->CloseWindow();
}

bool cuiMain::CloseQuery() {
    if (session_->IsBusy()) {
        // Asked first; the transfer then ends cleanly (port closed, image as it was) before anything else.
        if (s_.dialogs.MessageBox(RecordText("GI_Mess_Confirm_CloseWhileCloning"), Text("GI_Sys_AppTitle"),
                                  MsgIcon::Warning, MsgButtons::YesNo) != MsgAnswer::Yes)
            return false;
        CloneManager().Cancel();
    }
    return SaveChangesPrompt(false) != MsgAnswer::Cancel;
}

void cuiMain::Closed() {
    task_->SetInterval(-1);
    // All sheets print from the periodic task: what has been printed so far makes the document.
    printing_->Stop();
}

void cuiMain::Print(bool all, bool toPdf) {
    printing_->Print(all, toPdf);
}

// ---------------------------------------------------------------------------------------------
// Model type and maker mode

void cuiMain::ChangeModel(uint8_t type, bool ask) {
    if (type == ModelType()) return;
    if (ask && s_.dialogs.MessageBox(RecordText("GI_AppMess_ChangeModel"), Text("GI_Sys_AppTitle"), MsgIcon::Warning,
                                     MsgButtons::OkCancel) != MsgAnswer::Ok)
        return;
    s_.environ.SetModelType(type);
    // The new model's initial image is loaded either way. Only when asked are the edited image,
    // the name and the history replaced.
    LoadInitialImage();
    if (ask) {
        current_.Assign(initial_);
        fileName_.clear();
        Reset();
        ResetHistory();
    }
    // The tree is rebuilt for the new model type, which also closes the shown sheet.
    RebuildTree();
}

void cuiMain::EnterMakerMode() {
    // Entering twice does nothing, and a cancelled warning leaves maker mode off.
    if (maker_) return;
    if (s_.dialogs.MessageBox(RecordText("GI_Mess_Maker_Caution"), Text("GI_Sys_AppTitle"), MsgIcon::Warning,
                              MsgButtons::OkCancel) != MsgAnswer::Ok)
        return;
    maker_ = true;
    RebuildTree();
    // Maker-only menu items (the Debug menu) appear.
    s_.events.SendEvent(EvNo::RefreshMenusToolbar);
    if (view_) view_->ShowMakerPanel(Text("GI_StatusPanel_Maker"));
}

void cuiMain::KeyTyped(char) {}

// ---------------------------------------------------------------------------------------------
// Port and help

std::optional<int32_t> cuiMain::ParsePortNumber(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    // Leading and trailing blanks and tabs are cut. What remains must be 1-4 digits with a value
    // from 1 to kMaxPort: " 12 " gives 12, while "0" and "1a" give none.
    const std::string digits = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    if (digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    // At most four digits reach stoi, so it cannot overflow.
    const int32_t n = std::stoi(digits);
    if (n < 1 || n > kMaxPort) return std::nullopt;
    return n;
}

void cuiMain::PortDialog() {
    s_.events.SendEvent(EvNo::ClosePopups);
    if (view_) view_->ShowPortDialog();
}

void cuiMain::Help() {
    const std::string path = s_.programDirectory + Text("GI_Sys_MyHelpFile");
    // When the help cannot be shown, the box names the path that was tried.
    if (!s_.dialogs.ShowHelp(path))
        s_.dialogs.MessageBox(FormatText(Text("GI_Mess_HelpMissing"), {path}), Text("GI_Sys_AppTitle"), MsgIcon::Error,
                              MsgButtons::Ok);
}

// ---------------------------------------------------------------------------------------------
// Clone commands. Every one connects first (radio information), then reads or writes; the
// manager reports failures itself, so the completions act only on success.

void cuiMain::PrepareCloneSession() {
    // Each command takes the stored port and speed, with the model word and image size in force
    // when it starts.
    session_->SetLine({s_.environ.ComPort(), s_.environ.ComSpeedHigh(), modelWord1_, imageSize_});
    // The progress view is fetched anew each time, so it is none once the view has detached.
    CloneManager().SetProgressView(view_ ? view_->CloneProgress() : nullptr);
}

void cuiMain::CloneRead() {
    // A cancelled save prompt or a running transfer stops the read before the session is touched.
    if (SaveChangesPrompt(false) == MsgAnswer::Cancel || session_->IsBusy()) return;
    PrepareCloneSession();
    session_->Read(RangeTable(model::kRangeCloneRead), [this](dst_CDrv_Result& read) { CloneReadDone(read); });
}

void cuiMain::CloneReadDone(dst_CDrv_Result& result) {
    // A cancel and a failure each leave one status line; only success replaces the image.
    if (result.code == clonewire::kCancelled) StatusMessage(Text("GI_Mess_CloneCancelled", 0));
    // The failure was shown in a box; the status bar keeps saying what the data is.
    else if (result.code != clonewire::kOk)
        StatusMessage(Text("GI_Status_CloneReadFailed"));
    if (result.code != clonewire::kOk) return;
    current_.Assign(result.image);
    AfterImageLoaded(current_);
    ResetHistory();
    // A freshly read image counts as unsaved.
    modified_ = true;
    fileName_.clear();
    UpdateCaption();
    ImageReplaced();
    // Which radio the bytes came from, and that they are not saved yet.
    std::string model = Text("GI_AppInd_Model", RadioIdentity().block.size() > 48 ? RadioIdentity().block[48] & 1 : 0);
    model.erase(0, model.find_first_not_of(' '));
    const int port = s_.environ.ComPort();
    StatusMessage(FormatText(Text("GI_Status_CloneRead"),
                             {CloneManager().DoneBytes(), model, int64_t{port}, platform::SerialPortName(port)}));
}

void cuiMain::StatusMessage(const std::string& text) {
    s_.events.SendEventText(EvNo::StatusText, kClWindowText, kClBtnFace, text);
}

void cuiMain::CloneWrite() {
    s_.events.SendEvent(EvNo::ClosePopups);
    int errors = 0, warnings = 0;
    // Any data error stops the write; warnings alone do not.
    CheckData(errors, warnings);
    if (errors > 0) {
        s_.dialogs.MessageBox(RecordText("GI_Mess_DataError"), Text("GI_Sys_AppTitle"), MsgIcon::Error, MsgButtons::Ok);
        return;
    }
    if (!HasChannelInUse(current_)) {
        s_.dialogs.MessageBox(RecordText("GI_AppMess_CloneErr_NoActualCh"), Text("GI_Sys_AppTitle"), MsgIcon::Error,
                              MsgButtons::Ok);
        return;
    }
    // A running transfer ends the command silently after the checks above.
    if (session_->IsBusy()) return;
    // Maker mode asks once more, and then writes with the read range table instead of the write
    // one.
    if (maker_ && s_.dialogs.MessageBox(RecordText("GI_Mess_Maker_Caution"), Text("GI_Sys_AppTitle"), MsgIcon::Warning,
                                        MsgButtons::OkCancel) != MsgAnswer::Ok)
        return;
    if (s_.dialogs.MessageBox(RecordText("GI_Mess_Confirm_CloneWrite"), Text("GI_Sys_AppTitle"), MsgIcon::Warning,
                              MsgButtons::OkCancel) != MsgAnswer::Ok)
        return;
    PrepareCloneSession();
    // CloneWriteConnected receives the copy to send and returns whether it may go.
    session_->Write(
        current_, RangeTable(maker_ ? model::kRangeCloneRead : model::kRangeCloneWrite),
        [this](cmcEeprom& copy) { return CloneWriteConnected(copy); },
        [this](dst_CDrv_Result& written) {
            if (written.code != clonewire::kOk) return;
            s_.dialogs.MessageBox(RecordText("GI_Mess_CloneWrite_Succeeded"), Text("GI_Sys_AppTitle"),
                                  MsgIcon::Information, MsgButtons::Ok);
        });
}

// The copy sent is prepared; the image being edited, its file name and flags stay as they are.
// Radios that report firmware 1.0 (identity byte 34 = 0x10) keep 0x006C-0x0074 and 0x1745-0x17C4
// as the image holds them: no replacement blocks are known for those ranges.
bool cuiMain::CloneWriteConnected(cmcEeprom& copy) {
    PrepareImageForWrite(copy);
    PrepareImage(copy);
    // The prepared copy must still have a channel in use; otherwise the box shows and false is
    // returned.
    if (HasChannelInUse(copy)) return true;
    s_.dialogs.MessageBox(RecordText("GI_AppMess_CloneErr_NoActualCh"), Text("GI_Sys_AppTitle"), MsgIcon::Error,
                          MsgButtons::Ok);
    return false;
}

void cuiMain::CloneInfo() {
    s_.events.SendEvent(EvNo::ClosePopups);
    if (session_->IsBusy()) return;
    PrepareCloneSession();
    session_->Info([this](dst_CDrv_Result& r) {
        if (r.code != clonewire::kOk) return;
        // With a view, the identity shows on the information sheet; without one, a message box
        // summarises it.
        if (view_) {
            view_->ShowInformation(Text("GI_Sys_AppTitle"), "GI_Sheet_CloneInfo");
            return;
        }
        s_.dialogs.MessageBox(clonecheck::IdentitySummary(s_.overlay, RadioIdentity()), Text("GI_Sys_AppTitle"),
                              MsgIcon::Information, MsgButtons::Ok);
    });
}
