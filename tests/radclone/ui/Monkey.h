#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

class QMenu;
class QObject;
class QWidget;
class TForm1;
class cuiGrid;
class indMain;

namespace monkey {

struct Options {
    uint64_t seed = 1;
    int steps = 1000;
    // Every so many steps (and at the end) the history is undone back to its start and redone.
    int checkpointEvery = 150;
    // Report a broken invariant and go on from the new state (a crash still ends the run).
    bool keepGoing = false;
    // Whether the screen is compared pixel for pixel with a fresh paint, and the history undone
    // back to its start at the checkpoints and at the end.
    bool checkScreen = true;
    bool checkUndo = true;
    // Print every step as it runs.
    bool trace = false;
    // Where the program keeps its settings and the monkey its files.
    std::string workDir;
};

struct Finding {
    int step = 0;
    std::string what;
    std::string recent;  // the steps before it
};

class Program;

// A seeded random user of the main window: keys, clicks, drags, popup menus, the Edit menu,
// selection popups, dialogs answered either way, undo and redo, New and Open. Every input is a
// real Qt event to the widget that has the keyboard or lies under the mouse, with the event loop
// run between steps. After every step it checks what the window must keep true.
class Monkey {
public:
    explicit Monkey(const Options& options);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // Runs the steps; the broken invariants found (empty when none).
    std::vector<Finding> Run();
    // The last steps, newest last (also printed when a sanitizer ends the process).
    std::string Recent() const;

    struct Action {
        const char* name;
        int weight;
        // Pure navigation: with no editor, popup or dialog open, the image must not change.
        bool navigation;
        std::function<void()> run;
    };

private:
    // --- input ---------------------------------------------------------------------------
    QWidget* KeyTarget() const;
    void Key(int key, int modifiers = 0, const char* name = nullptr);
    void Type(const std::string& text);
    void ClickAt(QWidget* widget, int x, int y, int button, int modifiers, bool dbl = false);
    bool RandomCell(cuiGrid* grid, int& x, int& y, int& col, int& row);
    void ClickGrid(int button, int modifiers, bool dbl);
    void DragGrid();
    void ClickTree();
    void ClickPopup();
    void OpenTopMenu();
    void ChooseInMenu(QMenu* menu);
    void RunActionFor(QWidget* w);
    // Answers whatever blocks in a nested event loop (popup menu, message box) while a step runs.
    void Rescue();
    void ArmRescue();

    // --- time ----------------------------------------------------------------------------
    void Settle(int ms);
    void Advance(int ms);

    // --- invariants ----------------------------------------------------------------------
    std::vector<uint8_t> Image() const;
    bool Calm() const;
    void Calm(int tries);
    std::string CheckShownSheet();
    std::string CheckPainted();
    std::string CheckUndoToStart();
    void Fail(int step, const std::string& what);
    // After a finding, when going on: the shown sheet is opened afresh.
    void Recover();

    void Note(const std::string& text);
    void BuildActions();

    Options o_;
    std::mt19937_64 rng_;
    std::unique_ptr<Program> p_;
    std::vector<Action> actions_;
    int totalWeight_ = 0;

    int step_ = 0;
    std::string current_;
    std::deque<std::string> recent_;
    std::vector<Finding> findings_;
    std::set<std::string> reported_;
    bool inStep_ = false;
    bool advancing_ = false;
    bool rescueArmed_ = false;
    // Owns the rescue's pending shots: none outlives the monkey.
    std::unique_ptr<QObject> guard_;
    int rescueDepth_ = 0;

    std::vector<uint8_t> base_;  // where undo stops
    int changesSinceBase_ = 0;
    std::vector<uint8_t> checkedImage_;
    const void* checkedSheet_ = nullptr;
    std::string savePath_;
    std::string brokenPath_;

    int Pick(int n) { return n <= 1 ? 0 : static_cast<int>(rng_() % static_cast<uint64_t>(n)); }
    bool Chance(int percent) { return Pick(100) < percent; }
};

// Seeds and step counts from MONKEY_SEED ("7" or "1,2,3") and MONKEY_STEPS, else the defaults.
std::vector<uint64_t> SeedsFromEnvironment(const std::vector<uint64_t>& fallback);
int StepsFromEnvironment(int fallback);

}  // namespace monkey
