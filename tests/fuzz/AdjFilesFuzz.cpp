// The adjust utility's files (its private-profile settings and the constants file) and its hex
// helpers, on any bytes. A value written into any settings file reads back as written, and the
// other entries stay as they read before.

#include <cstdint>
#include <string>

#include "platform/PrivateProfile.h"
#include "radcloneadj/link/Common.h"
#include "radcloneadj/link/clsCmcProfileIO.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Setup();
    static const std::string path = fuzzing::ScratchFile("adj.ini");
    fuzzing::WriteScratch(path, data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);

    clsCmcProfileIO::Coefficients c{};
    (void)clsCmcProfileIO::ReadConstFile(path, Common::kAppTitle, c);
    (void)Common::HexToBytes(text);
    (void)Common::TextToByteString(text);
    (void)Common::HexBytesToInt(data, size < 8 ? size : 8);

    const std::string before = platform::GetPrivateProfileString("OPTION", "ComAutoRelease", "none", path);
    if (!platform::WritePrivateProfileString("OPTION", "ComPort", "42", path)) return 0;
    if (platform::GetPrivateProfileString("OPTION", "ComPort", "", path) != "42")
        fuzzing::Finding("a written setting does not read back");
    if (platform::GetPrivateProfileString("OPTION", "ComAutoRelease", "none", path) != before)
        fuzzing::Finding("writing one setting changed another");
    return 0;
}
