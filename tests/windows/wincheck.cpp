// Checks of the Windows host pieces and the programs' resources, cross-compiled with MinGW and
// run under Wine by scripts/windows-check.sh (not part of the Linux test suite). The same
// program is the stand-in orvane.exe inside the installer that the script builds and tests.
//
//   orvane.exe --args ARG...   every check but the console's; the arguments must arrive as
//                              kExpectedArguments below
//   orvane.exe --console       the console check alone, for a run inside a console (Wine
//                              gives a program one only when it runs on a terminal)
//   orvane.exe --documents     prints the Documents folder (where the database lives)
//
// Prints PASS or FAIL per case and "N passed, N failed"; exits 1 when anything failed.

#include "core/platform/droppedfiles.h"
#include "host/windows/commandline.h"
#include "host/windows/console.h"
#include "host/windows/dpi.h"
#include "host/windows/titlebartheme.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cwchar>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Shared by all the checks through check(). A failed case is counted and the run goes on, so one
// run reports every problem; main prints both totals at the end and takes the exit code from the
// second.
int passed = 0;
int failed = 0;

// Adds to one of the two counters and prints one line. The detail appears only on failure, so
// callers can pass it without testing the result first.
void check(bool ok, const std::string &name, const std::string &detail = {})
{
    (ok ? passed : failed) += 1;
    std::printf("%s %s%s%s\n", ok ? "PASS" : "FAIL", name.c_str(), ok || detail.empty() ? "" : ": ",
                ok ? "" : detail.c_str());
}

// A u8 literal has the type char8_t in C++20 and does not convert to std::string. The bytes are
// taken over unchanged, with an explicit length.
std::string text(std::u8string_view s)
{
    return {reinterpret_cast<const char *>(s.data()), s.size()};
}

// Names the three possible answers; an empty optional is a result of its own here, not an error.
std::string show(const std::optional<bool> &v)
{
    return v ? (*v ? "dark" : "light") : "unchanged";
}

// --- title-bar theme, through the real Personalize key of the (private) Wine prefix ---

void checkTheme()
{
    using orvane::win::personalizeKey;
    using orvane::win::appsUseLightThemeValue;
    // Read before the first case, because all cases write to this same registry value. It is put
    // back at the end.
    const std::optional<DWORD> original =
        orvane::win::readRegistryDword(HKEY_CURRENT_USER, personalizeKey, appsUseLightThemeValue);

    struct Case {
        const char *name;
        std::optional<DWORD> dword; // nothing: the value is removed
        const wchar_t *string;      // written as REG_SZ instead
        std::optional<bool> dark;
    };
    // The value 2 shows that only 0 means dark, and the text "0" shows that a value of the wrong
    // type is treated like a missing one.
    const Case cases[] = {
        {"AppsUseLightTheme=0 -> dark", 0u, nullptr, true},
        {"AppsUseLightTheme=1 -> light", 1u, nullptr, false},
        {"AppsUseLightTheme=2 -> light", 2u, nullptr, false},
        {"AppsUseLightTheme missing -> unchanged", std::nullopt, nullptr, std::nullopt},
        {"AppsUseLightTheme as text \"0\" -> unchanged", std::nullopt, L"0", std::nullopt},
    };
    for (const Case &c : cases) {
        LSTATUS status = ERROR_SUCCESS;
        if (c.dword) {
            const DWORD v = *c.dword;
            status = RegSetKeyValueW(HKEY_CURRENT_USER, personalizeKey, appsUseLightThemeValue, REG_DWORD, &v,
                                     sizeof v);
        } else if (c.string) {
            // The size is in bytes and includes the terminating null: for "0" that is (1 + 1) * 2
            // = 4.
            status = RegSetKeyValueW(HKEY_CURRENT_USER, personalizeKey, appsUseLightThemeValue, REG_SZ, c.string,
                                     DWORD((wcslen(c.string) + 1) * sizeof(wchar_t)));
        } else {
            // A value that is already absent is the wanted state, so "not found" does not count as
            // an error.
            const LSTATUS removed = RegDeleteKeyValueW(HKEY_CURRENT_USER, personalizeKey, appsUseLightThemeValue);
            if (removed != ERROR_FILE_NOT_FOUND) status = removed;
        }
        // Without the value in place, the query would answer for the previous case's setting, so
        // the case fails here and is not evaluated.
        if (status != ERROR_SUCCESS) {
            check(false, std::string("theme: ") + c.name, "could not write the test value");
            continue;
        }
        const std::optional<bool> got = orvane::win::systemWantsDarkTitleBar();
        check(got == c.dark, std::string("theme: ") + c.name, "got " + show(got) + ", expected " + show(c.dark));
    }

    // With no number saved at the start, the value is removed, so the last case's text does not
    // stay behind.
    if (original) {
        const DWORD v = *original;
        RegSetKeyValueW(HKEY_CURRENT_USER, personalizeKey, appsUseLightThemeValue, REG_DWORD, &v, sizeof v);
    } else {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, personalizeKey, appsUseLightThemeValue);
    }
}

// --- UTF-16 to UTF-8 ---

void checkUtf8()
{
    // Windows has a 16-bit wchar_t, so these strings are UTF-16 and a character beyond U+FFFF
    // takes two units.
    struct Case {
        const char *name;
        std::wstring in;
        std::string out;
    };
    // The embedded NUL needs the explicit length 3, since a plain literal would end at the NUL.
    // For malformed input the whole result must be empty: the "a" and "b" around a lone surrogate
    // are not kept either.
    const Case cases[] = {
        {"Yoruba letters", L"\u1E62ad\u00E9 \u00ECb\u00E9\u00E8r\u00E8", text(u8"Ṣadé ìbéèrè")},
        {"surrogate pair (U+1F393)", L"cap \U0001F393", text(u8"cap 🎓")},
        {"embedded NUL kept", std::wstring(L"a\0b", 3), std::string("a\0b", 3)},
        {"empty", L"", ""},
        {"lone high surrogate -> empty", std::wstring{L'a', wchar_t(0xD800), L'b'}, ""},
        {"lone low surrogate -> empty", std::wstring{wchar_t(0xDC00)}, ""},
        {"swapped surrogates -> empty", std::wstring{wchar_t(0xDE93), wchar_t(0xD83C)}, ""},
    };
    for (const Case &c : cases) {
        const std::string got = orvane::win::utf16ToUtf8(c.in);
        // Reports sizes, not the text, so malformed bytes never reach the output. For example,
        // "cap " plus the emoji should give 4 + 4 = 8 bytes.
        check(got == c.out, std::string("utf16ToUtf8: ") + c.name,
              "got " + std::to_string(got.size()) + " bytes, expected " + std::to_string(c.out.size()));
    }
}

// What scripts/windows-check.sh passes after --args.
const std::vector<std::string> kExpectedArguments = {text(u8"Ṣadé"), "two words", text(u8"C:\\Ìbéèrè\\bank.json"),
                                                     "plain"};

// Compares everything after the first "--args" with the expected list, in order and number.
// Without that marker the case fails, so a run with no arguments cannot pass.
void checkArguments()
{
    const std::vector<std::string> all = orvane::win::commandLineArgumentsUtf8();
    const auto marker = std::find(all.begin(), all.end(), "--args");
    if (all.empty() || marker == all.end()) {
        check(false, "command line", "run with --args and the arguments in kExpectedArguments");
        return;
    }
    std::string program = all.front();
    // Lower-cased so that ".EXE" is accepted too. The cast to unsigned char is needed because
    // tolower is undefined for negative values, which the bytes of non-ASCII letters can be.
    std::transform(program.begin(), program.end(), program.begin(),
                   [](char ch) { return char(std::tolower(static_cast<unsigned char>(ch))); });
    check(program.ends_with(".exe"), "command line: first argument is the program", all.front());
    const std::vector<std::string> rest(marker + 1, all.end());
    std::string got;
    // The brackets show where each argument ends: [two words] is one argument, [two][words] would
    // be a wrong split.
    for (const auto &a : rest) got += "[" + a + "]";
    check(rest == kExpectedArguments, "command line: arguments arrive as UTF-8", "got " + got);
}

// --- the dropped-file rule shared with the application ---

void checkBankFilter()
{
    struct Case {
        std::string path;
        bool bank;
    };
    // Covers upper-case extensions, a name that is nothing but the extension, and "json" without a
    // dot, which must be turned down.
    const Case cases[] = {
        {"C:\\x\\a.json", true}, {"notes.txt", true},   {"B.JSON", true},       {".json", true},
        {"json", false},           {"photo.png", false}, {"Sheet1.CSV", true},   {"report.docx", false},
        {text(u8"C:\\Ṣadé\\ìbéèrè.json"), true},
    };
    for (const Case &c : cases)
        check(orvane::isBankFilePath(c.path) == c.bank, "isBankFilePath(" + c.path + ")",
              c.bank ? "expected a question-bank file" : "expected no question-bank file");
}

// --- DPI arithmetic ---

void checkDpi()
{
    using orvane::win::Geometry;
    struct Case {
        unsigned dpi;
        Geometry physical;
    };
    // 96 DPI is the 100 % scale, so each number is multiplied by dpi / 96. At 144 that is 1.5: 10
    // becomes 15 and 1280 becomes 1920.
    const Geometry logical{10, 10, 1280, 720};
    const Case cases[] = {
        {96, {10, 10, 1280, 720}}, {120, {13, 13, 1600, 900}},  // 12.5 rounds up, as MulDiv does
        {144, {15, 15, 1920, 1080}}, {192, {20, 20, 2560, 1440}},
    };
    for (const Case &c : cases) {
        const Geometry g = orvane::win::toPhysicalPixels(logical, c.dpi);
        char got[96];
        std::snprintf(got, sizeof got, "got (%d, %d) %d x %d", g.x, g.y, g.width, g.height);
        char name[96];
        std::snprintf(name, sizeof name, "DPI %u: (10, 10) 1280 x 720 -> (%d, %d) %d x %d", c.dpi, c.physical.x,
                      c.physical.y, c.physical.width, c.physical.height);
        check(g == c.physical, name, got);
    }
}

// --- the console tool's UTF-8 output ---

void checkConsole()
{
    // Windows returns 0 when the process has no console. That counts as a failure, not as a
    // skipped case.
    if (GetConsoleOutputCP() == 0) {
        check(false, "console output code page", "no console");
        return;
    }
    // Start from the code page of an English Windows console, so the switch is visible.
    const UINT before = GetConsoleOutputCP();
    if (!SetConsoleOutputCP(437)) {
        check(false, "console output code page", "cannot set code page 437");
        return;
    }
    orvane::win::useUtf8ConsoleOutput();
    check(GetConsoleOutputCP() == CP_UTF8, "console output code page 437 -> UTF-8 (65001)",
          "got " + std::to_string(GetConsoleOutputCP()));
    // The code page belongs to the console, which other programs may share, so it is set back.
    SetConsoleOutputCP(before);
}

// --- resources: icon, manifest and version block of orvane.exe and orvanectl.exe ---

std::wstring folderOfThisProgram()
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path, n);
    // Keeps the trailing separator, so a file name can be appended directly: "C:\x\orvane.exe"
    // gives "C:\x\". Without any separator, npos + 1 wraps to 0 and the result is empty.
    return p.substr(0, p.find_last_of(L"\\/") + 1);
}

#pragma pack(push, 2)
// One entry of an icon group as stored in the resource, 14 bytes long. Without the 2-byte packing
// the compiler would pad it to 16, and each entry after the first would be read from the wrong
// place.
struct GroupIconEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

void checkIcon(HMODULE module, const std::string &file)
{
    HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    // The pointer leads into the loaded module. It needs no release of its own, but is valid only
    // until the caller frees the module.
    const BYTE *data = group ? static_cast<const BYTE *>(LockResource(LoadResource(module, group))) : nullptr;
    if (!data) {
        check(false, file + ": icon 101", "no RT_GROUP_ICON 101");
        return;
    }
    // The group starts with three WORDs, the third being the number of images; the entries follow
    // at byte 6.
    const WORD count = reinterpret_cast<const WORD *>(data)[2];
    const auto *entries = reinterpret_cast<const GroupIconEntry *>(data + 6);
    std::set<int> sizes;
    bool allPresent = true;
    for (WORD i = 0; i < count; ++i) {
        // The width is a single byte and cannot hold 256, so the format stores 0 for that size.
        sizes.insert(entries[i].width == 0 ? 256 : entries[i].width);
        // The group only describes the images. Each one is a separate RT_ICON resource found by
        // the entry's id, and its real size must agree with the size given in the entry.
        HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(entries[i].id), RT_ICON);
        allPresent = allPresent && image && SizeofResource(module, image) == entries[i].bytes
                     && entries[i].bitCount == 32;
    }
    const std::set<int> expected{16, 24, 32, 48, 64, 128, 256};
    std::string got;
    for (int s : sizes) got += std::to_string(s) + " ";
    // The set drops duplicates, so the count is compared as well: a second 16 px image would leave
    // 7 sizes but make the count 8.
    check(sizes == expected && count == expected.size(), file + ": icon 101 has 16, 24, 32, 48, 64, 128, 256 px",
          "got " + got);
    check(allPresent, file + ": every icon image is there, 32-bit");
}

void checkManifest(HMODULE module, const std::string &file, bool gui)
{
    // Resource type 24 is RT_MANIFEST, and 1 is the id under which a program carries its own
    // manifest.
    HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    const char *data = res ? static_cast<const char *>(LockResource(LoadResource(module, res))) : nullptr;
    if (!data) {
        check(false, file + ": manifest", "no RT_MANIFEST 1");
        return;
    }
    // The length comes from the resource, because the manifest text need not end in a null.
    const std::string manifest(data, SizeofResource(module, res));
    // These are searched as exact text, so a change of spacing, quotes or attributes in the
    // manifest fails the case even if the XML means the same.
    std::vector<std::string> needed{"level=\"asInvoker\"", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
                                    "<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">"
                                    "UTF-8</activeCodePage>"};
    // The DPI settings are required only of the program with a window; nothing is checked about
    // them for the console tool.
    if (gui) {
        needed.push_back("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
                         "PerMonitorV2, PerMonitor</dpiAwareness>");
        needed.push_back(">true/pm</dpiAware>");
    }
    for (const auto &n : needed) check(manifest.find(n) != std::string::npos, file + ": manifest has " + n);
}

std::string versionString(const std::vector<BYTE> &block, const wchar_t *translation, const wchar_t *name)
{
    const std::wstring query = std::wstring(L"\\StringFileInfo\\") + translation + L"\\" + name;
    void *value = nullptr;
    UINT length = 0;
    // For strings the length counts characters, including the closing null, which is cut off
    // below. Ruling out 0 here keeps length - 1 from wrapping round.
    if (!VerQueryValueW(block.data(), query.c_str(), &value, &length) || length == 0) return "(missing)";
    return orvane::win::utf16ToUtf8(std::wstring_view(static_cast<const wchar_t *>(value), length - 1));
}

void checkVersion(const std::wstring &path, const std::string &file, const std::string &description,
                  const std::string &internalName)
{
    // A size of 0 means that the file has no readable version block. It is tested before the block
    // is read.
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    std::vector<BYTE> block(size);
    if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, block.data())) {
        check(false, file + ": version block", "none");
        return;
    }
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    // MAKELONG takes the low word first, so MAKELONG(0, 1) is version 1.0 and MAKELONG(1, 0) is
    // the last two parts, 0 and 1. The && order keeps the fixed block from being read when the
    // query fails.
    const bool numbers = VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length)
                         && fixed->dwFileVersionMS == MAKELONG(0, 1) && fixed->dwFileVersionLS == MAKELONG(1, 0)
                         && fixed->dwProductVersionMS == MAKELONG(0, 1)
                         && fixed->dwProductVersionLS == MAKELONG(1, 0);
    check(numbers, file + ": FILEVERSION and PRODUCTVERSION 1,0,0,1");

    struct Translation {
        WORD language, codePage;
    } *translations = nullptr;
    // Here the length is in bytes, so this makes sure that at least one whole language and code
    // page pair is there before the first is used.
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translations),
                        &length)
        || length < sizeof(Translation)) {
        check(false, file + ": version translation", "none");
        return;
    }
    // Eight hex digits and the null. Language 0x0409 with code page 0x04b0 would give "040904b0",
    // the name of the string table to look in.
    wchar_t key[9];
    swprintf(key, 9, L"%04x%04x", translations[0].language, translations[0].codePage);
    // OriginalFilename is compared with the name the file is opened under, so renaming a program
    // means changing its resources too.
    const std::pair<const wchar_t *, std::string> strings[] = {
        {L"ProductName", "Orvane"},
        {L"CompanyName", "Orvane"},
        {L"FileDescription", description},
        {L"InternalName", internalName},
        {L"OriginalFilename", file},
        {L"FileVersion", "1.0.0+1"},
        {L"ProductVersion", "1.0.0+1"},
    };
    for (const auto &[name, expected] : strings) {
        const std::string got = versionString(block, key, name);
        check(got == expected, file + ": " + orvane::win::utf16ToUtf8(name) + " \"" + expected + "\"",
              "got \"" + got + "\"");
    }
}

void checkResources()
{
    struct Program {
        std::string file;
        bool gui;
        std::string description;
        std::string internalName;
    };
    const Program programs[] = {
        {"orvane.exe", true, text(u8"Orvane — Offline Nigerian School CBT Platform"), "Orvane"},
        {"orvanectl.exe", false, "Orvane command-line tool", "orvanectl"},
    };
    const std::wstring folder = folderOfThisProgram();
    for (const Program &p : programs) {
        // Widening character by character is right only for ASCII names, which both are.
        const std::wstring path = folder + std::wstring(p.file.begin(), p.file.end());
        // Loaded as data, so the resources can be read without running any code of that program.
        HMODULE module =
            LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        if (!module) {
            check(false, p.file + ": resources", "cannot open the file beside this program");
            continue;
        }
        checkIcon(module, p.file);
        checkManifest(module, p.file, p.gui);
        // The icon and manifest checks read memory of the module and must come before this. The
        // version check opens the file by its path and does not need it.
        FreeLibrary(module);
        checkVersion(path, p.file, p.description, p.internalName);
    }
}

int printDocumentsFolder()
{
    wchar_t *path = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &path))) return 1;
    std::printf("%s\n", orvane::win::utf16ToUtf8(path).c_str());
    // The shell allocates the path, and the caller has to release it with CoTaskMemFree.
    CoTaskMemFree(path);
    return 0;
}

} // namespace

int main()
{
    const std::vector<std::string> arguments = orvane::win::commandLineArgumentsUtf8();
    // The list includes the program's name, so 2 means exactly one option. This returns before the
    // totals are printed, which leaves the path as the only output for a script to read.
    if (arguments.size() == 2 && arguments[1] == "--documents") return printDocumentsFolder();
    if (arguments.size() == 2 && arguments[1] == "--console") {
        checkConsole();
    } else {
        checkTheme();
        checkUtf8();
        checkArguments();
        checkBankFilter();
        checkDpi();
        checkResources();
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
