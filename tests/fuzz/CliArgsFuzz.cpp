// The sheet commands of radclone-cli (sheets, sheet, get, set) on command lines put together from
// the input: words the tool knows (descriptors, bindings, options, numbers at and past their
// limits) and raw words from the input. Whatever is typed, a command ends with one of its exit
// codes, a refused set leaves the file as it was, and a set that succeeds saves a file that opens.
// Everything happens in the fuzzer's scratch folder: a raw word never holds a '/'.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "radclone/core/ModelConstants.h"
#include "radclone/core/ModelRules.h"
#include "radclone/core/cmcClnFile.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/model/ImageRules.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/radclone-cli/CellCommands.h"

namespace {

const std::string kData = RADCLONE_DATA;

const std::vector<std::string> kWords = {
    "radio.cln",
    "radio.cln",
    "other.cln",
    "-o",
    "-",
    "--cell",
    "--fit",
    "[St_Common]GI_Sheet_Common",
    "[St_ChBank]GI_Sheet_Mch_Pmr,Bank 0",
    "[St_ChBank]GI_Sheet_Mch_Lmr,Bank 7",
    "[St_Common]GI_Sheet_BankOp",
    "[St_Common]GI_Sheet_SetMode",
    "[St_Common]GI_Sheet_KeysDisplay",
    "[St_Common]GI_Sheet_CEdit",
    "[St_Common]GI_Sheet_5ToneRx",
    "CT_Mch.CL_Mch_FreqR[0]",
    "CT_Mch.CL_Mch_Name[3]",
    "0",
    "1",
    "2",
    "4",
    "10",
    "127",
    "4294967298",
    "-1",
    " 1",
    "146.52",
    "446.00625",
    "Narrow",
    "%41%%",
    "OFF",
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Tool {
    cmcGTex overlay;
    fuzzing::SilentDialogs dialogs;
    std::string radio;
    std::string shipped = ReadAll(kData + "/Initial_Pmr.cln");
    SheetCliContext ctx{overlay,
                        dialogs,
                        [this](const std::string& path, cmcEeprom& image) { return Open(path, image); },
                        [this](cmcEeprom& image) { Initial(image, 0); },
                        [this](cmcEeprom& image) { Prepare(image); },
                        [this](cmcEeprom& image, int type) { Initial(image, type); }};

    Tool() {
        overlay.SetFileName(kData + "/RADCLONE.OVL");
        const std::string dir = fuzzing::ScratchFile("cli");
        ::mkdir(dir.c_str(), 0700);
        scratch = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        home = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (scratch < 0 || home < 0 || devNull < 0) fuzzing::Finding("no scratch folder");
    }
    // While a command runs it works in the scratch folder, and what it prints goes nowhere; the
    // fuzzer's own files stay where it was started.
    void Inside(bool inside) {
        std::fflush(stdout);
        if (inside) {
            savedOut = ::dup(STDOUT_FILENO);
            ::dup2(devNull, STDOUT_FILENO);
        } else if (savedOut >= 0) {
            ::dup2(savedOut, STDOUT_FILENO);
            ::close(savedOut);
            savedOut = -1;
        }
        if (::fchdir(inside ? scratch : home) != 0) fuzzing::Finding("cannot change folder");
    }
    int scratch = -1;
    int home = -1;
    int devNull = -1;
    int savedOut = -1;
    void Initial(cmcEeprom& image, int type) {
        image.SetSize(model::kImageSize);
        cmcClnFile file(overlay, dialogs);
        model::PrepareCloneFile(file, &image);
        file.Load(kData + "/" + overlay.GetText("GI_App_InitialFile", type), nullptr);
    }
    void Prepare(cmcEeprom& image) {
        cmcEeprom tmpl;
        const int type = model::ModelTypeOf(image);
        Initial(tmpl, type);
        imagerules::PrepareImage(image, tmpl, type == 1);
    }
    int Open(const std::string& path, cmcEeprom& image) {
        image.SetSize(model::kImageSize);
        cmcClnFile file(overlay, dialogs);
        model::PrepareCloneFile(file, &image);
        const int code = file.Load(path, nullptr);
        if (code == cmcClnFile::kOk) Prepare(image);
        return code;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Setup();
    static Tool tool;
    if (size == 0) return 0;
    tool.Inside(true);
    for (const char* name : {"radio.cln", "other.cln"}) {
        std::ofstream(name, std::ios::binary | std::ios::trunc) << tool.shipped;
    }
    // A word a byte: a known word, or (high bit set) the raw bytes up to the next 0.
    std::vector<std::string> args;
    for (size_t i = 1; i < size && args.size() < 12; ++i) {
        if (data[i] < 0x80) {
            args.push_back(kWords[data[i] % kWords.size()]);
            continue;
        }
        std::string raw;
        for (++i; i < size && data[i] != 0; ++i) raw.push_back(data[i] == '/' ? '_' : static_cast<char>(data[i]));
        args.push_back(raw);
    }
    const std::string before = ReadAll("radio.cln");
    int code = 0;
    try {
        switch (data[0] % 4) {
            case 0:
                code = SheetsCommand(tool.ctx, args);
                break;
            case 1:
                code = SheetCommand(tool.ctx, args);
                break;
            case 2:
                code = GetCommand(tool.ctx, args);
                break;
            default:
                code = SetCommand(tool.ctx, args);
        }
    } catch (const fuzzing::FatalFault& fault) {
        fuzzing::Finding("an internal fault: " + fault.text);
    }
    static const std::set<int> kCodes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 64};
    if (!kCodes.count(code)) fuzzing::Finding("an exit code outside the documented ones: " + std::to_string(code));
    const bool set = data[0] % 4 == 3;
    if (set && code != 0 && ReadAll("radio.cln") != before) fuzzing::Finding("a refused set changed the file");
    if (set && code == 0) {
        for (const char* name : {"radio.cln", "other.cln"}) {
            cmcEeprom image;
            if (tool.Open(name, image) != cmcClnFile::kOk) fuzzing::Finding("a set saved a file that does not open");
        }
    }
    tool.Inside(false);
    return 0;
}
