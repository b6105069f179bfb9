#include "data/settings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "data/durable_file.h"
#include "data/employee_list_reference.h"
#include "data/failure.h"
#include "fifo_watchdog.h"
#include "temp_folder.h"

namespace kolvaro {
namespace {

using testing::FileBytes;
using testing::PutFile;
using testing::TempFolder;

class SettingsFile : public ::testing::Test {
  protected:
    std::string Path() const { return folder.File("velmora.ini"); }
    Settings Open(const std::string& bytes) {
        PutFile(Path(), bytes);
        return Settings(Path());
    }
    SettingsSnapshot Read(const std::string& bytes) { return Open(bytes).Read(); }
    static EmployeeRecord Record(std::string number, std::string name) {
        EmployeeRecord record;
        record.number = std::move(number);
        record.name = std::move(name);
        record.days = {true, true, false, true, true, false, false};
        record.times = {"07:00", "07:30", "12:00", "12:15", "12:30", "12:45", "16:00", "16:30"};
        return record;
    }

    TempFolder folder;
};

TEST_F(SettingsFile, AMissingFileReadsAsDefaults) {
    const SettingsSnapshot settings = Settings(Path()).Read();
    EXPECT_FALSE(settings.Unreadable());
    EXPECT_EQ(settings.ReadMode(), Mode::Journal);
    EXPECT_EQ(settings.ReadExportDirectory("/home/anna/Kolvaro"), "/home/anna/Kolvaro/");
    EXPECT_EQ(settings.ReadExportDirectory("/"), "/");
    EXPECT_TRUE(settings.LoadEmployeeList().empty());
    EXPECT_EQ(settings.FindFreeNumber(), "0001");
    const EmployeeRecord none = settings.ReadEmployee("0001");
    EXPECT_EQ(none.number, "");
    EXPECT_EQ(none.times[0], "00:00");
    EXPECT_EQ(folder.EntryCount(), 0u);  // reading creates nothing
}

TEST_F(SettingsFile, Mode) {
    const struct {
        const char* bytes;
        Mode mode;
    } cases[] = {
        {"[Global]\r\nAutoBuchung=1\r\n", Mode::Generation},
        {"[Global]\r\nAutoBuchung=2\r\n", Mode::Generation},
        {"[global]\nautobuchung = 1\n", Mode::Generation},
        {"[Global]\r\nAutoBuchung=0\r\n", Mode::Journal},
        {"[Global]\r\nAutoBuchung=ja\r\n", Mode::Journal},
        {"[Global]\r\nAutoBuchung=\r\n", Mode::Journal},
        {"[Export]\r\nAutoBuchung=1\r\n", Mode::Journal},
        {"\xEF\xBB\xBF[Global]\r\nAutoBuchung=1\r\n", Mode::Generation},  // saved as UTF-8
        {"[Global]\r\nAutoBuchung=\"1\"\r\n", Mode::Generation},
        {"[Global]\r\nAutoBuchung='1'\r\n", Mode::Generation},
        {"[Global]\r\nAutoBuchung=\"0\"\r\n", Mode::Journal},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.bytes).ReadMode(), c.mode) << c.bytes;
    }
}

TEST_F(SettingsFile, ExportDirectoryAlwaysEndsInASlash) {
    const struct {
        const char* bytes;
        const char* directory;
    } cases[] = {
        {"[Export]\r\nPfad=/srv/export\r\n", "/srv/export/"},
        {"[Export]\r\nPfad=/srv/export/\r\n", "/srv/export/"},
        {"[Export]\r\nPfad=\r\n", "/"},
        {"[Export]\r\nPfad=/home/j\xfcrgen\r\n", "/home/jürgen/"},
        {"[Export]\r\nPfad=\"/srv/export/\"\r\n", "/srv/export/"},
        {"[Export]\r\nPfad='/srv/mit blank'\r\n", "/srv/mit blank/"},
        {"[Global]\r\nAutoBuchung=1\r\n", "/opt/Kolvaro/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.bytes).ReadExportDirectory("/opt/Kolvaro"), c.directory) << c.bytes;
    }
    const Settings settings(Path());
    EXPECT_EQ(settings.WriteExportDirectory("/mnt/Übergabe/").ReadExportDirectory("/x"),
              "/mnt/Übergabe/");
    EXPECT_EQ(settings.Read().ReadExportDirectory("/x"), "/mnt/Übergabe/");
    EXPECT_EQ(FileBytes(Path()),
              "[Global]\r\nAutoBuchung=1\r\n[Export]\r\nPfad=/mnt/\xdc"
              "bergabe/\r\n");
}

TEST_F(SettingsFile, FederalStateIsReadAnewAndWrittenOnlyWhenItChanges) {
    const struct {
        const char* bytes;
        const char* state;  // nullptr: none
    } cases[] = {
        {"[Global]\r\nBundesland=BY\r\n", "BY"},    {"[global]\nbundesland = nw\n", "NW"},
        {"[Global]\r\nBundesland=\r\n", nullptr},   {"[Global]\r\nBundesland=Bayern\r\n", nullptr},
        {"[Export]\r\nBundesland=BY\r\n", nullptr}, {"[Global]\r\nAutoBuchung=1\r\n", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> state = Read(c.bytes).ReadFederalState();
        EXPECT_EQ(state.value_or("-"), c.state != nullptr ? c.state : "-") << c.bytes;
    }

    // Choosing none where the file names none leaves its bytes alone.
    const std::string original = "[Global]\r\nAutoBuchung=1\r\n[0001]\r\nNummer=0001\r\n";
    const Settings settings = Open(original);
    EXPECT_FALSE(settings.WriteFederalState(std::nullopt).ReadFederalState());
    EXPECT_EQ(FileBytes(Path()), original);
    EXPECT_EQ(settings.WriteFederalState("SN").ReadFederalState().value_or("-"), "SN");
    EXPECT_EQ(FileBytes(Path()),
              "[Global]\r\nAutoBuchung=1\r\nBundesland=SN\r\n[0001]\r\nNummer=0001\r\n");
    EXPECT_EQ(settings.Read().ReadFederalState().value_or("-"), "SN");
    EXPECT_FALSE(settings.WriteFederalState(std::nullopt).ReadFederalState());
    EXPECT_EQ(FileBytes(Path()),
              "[Global]\r\nAutoBuchung=1\r\nBundesland=\r\n[0001]\r\nNummer=0001\r\n");
    EXPECT_FALSE(settings.Read().ReadFederalState());

    // No file yet: choosing none creates none.
    std::remove(Path().c_str());
    Settings(Path()).WriteFederalState(std::nullopt);
    EXPECT_EQ(folder.EntryCount(), 0u);
}

// The questions about [Global] look only at that section, wherever it lies
// among thousands of employees.
TEST_F(SettingsFile, GlobalQuestionsFindTheirSectionAnywhere) {
    const std::string employees = [] {
        std::string text;
        for (int i = 1000; i < 9000; ++i) {
            text += "[" + std::to_string(i) + "]\r\nNummer=" + std::to_string(i) + "\r\n";
        }
        return text;
    }();
    const struct {
        const char* what;
        std::string bytes;
        Mode mode;
        const char* state;
    } cases[] = {
        {"first", "[Global]\r\nAutoBuchung=1\r\nBundesland=BY\r\n" + employees, Mode::Generation,
         "BY"},
        {"last, after many", employees + "[global]\r\nAutoBuchung=1\r\nBundesland=HH\r\n",
         Mode::Generation, "HH"},
        {"twice: the first counts",
         "[Global]\r\nAutoBuchung=0\r\n" + employees +
             "[Global]\r\nAutoBuchung=1\r\nBundesland=BE\r\n",
         Mode::Journal, "-"},
        {"missing", employees, Mode::Journal, "-"},
        {"byte-order mark, bare CR",
         "\xEF\xBB\xBF[Global]\rAutoBuchung=1\rBundesland=sn\r[Export]\rPfad=/x/\r",
         Mode::Generation, "SN"},
        {"no line end at the end", "[Global]\r\nAutoBuchung=1", Mode::Generation, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SettingsSnapshot settings(Path(), c.bytes);
        EXPECT_EQ(settings.ReadMode(), c.mode);
        EXPECT_EQ(settings.ReadFederalState().value_or("-"), c.state);
    }
}

TEST_F(SettingsFile, EmployeeListAndFreeNumber) {
    const SettingsSnapshot settings = Read(
        "[Global]\r\nAutoBuchung=0\r\n"
        "[0004]\r\nNummer=0004\r\nName=Vier\r\n"
        "[0002]\r\nNummer=0002\r\nName=Zwei\r\n"
        "[0001]\r\nNummer=0001\r\n"
        "[0000]\r\nNummer=0000\r\nName=Null\r\n"
        "[12]\r\nNummer=12\r\nName=Kurz\r\n"
        "[0007]\r\nNummer=0007\r\nName=Meier\r\n"
        "[0009]\r\nName=ohne Nummer\r\n"
        "[0010]\r\nNummer=\r\nName=leere Nummer\r\n");
    EXPECT_EQ(settings.LoadEmployeeList(),
              (std::vector<std::string>{"0001        ", "0002        Zwei", "0004        Vier",
                                        "0007        Meier"}));
    EXPECT_EQ(settings.FindFreeNumber(), "0003");
}

// The list is read in one pass over the bytes, beside the document reader
// that answers every other question: on files an editor or another program
// may have left, it must say what the document says, and what is written here.
TEST_F(SettingsFile, EmployeeListOfTrickyFiles) {
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> entries;
        std::optional<std::string> freeNumber;
    } cases[] = {
        {"CR LF, LF and a lone CR; no line end at the end",
         "[0001]\r\nNummer=0001\r\nName=Eins\r\n[0002]\nNummer=0002\nName=Zwei\n"
         "[0003]\rNummer=0003\rName=Drei\r[0004]\r\nNummer=0004\r\nName=Vier",
         {"0001        Eins", "0002        Zwei", "0003        Drei", "0004        Vier"},
         "0005"},
        {"Windows-1252 beyond Latin-1",
         "[0001]\r\nNummer=0001\r\nName=J\xFCrgen Wei\xDF \x80 \x8A\r\n",
         {"0001        Jürgen Weiß € Š"},
         "0002"},
        {"UTF-8 with a byte-order mark, and a Windows-1252 value in it",
         "\xEF\xBB\xBF[0001]\r\nNummer=0001\r\nName=M\xC3\xBCller\r\n"
         "[0002]\r\nNummer=0002\r\nName=M\xFCller\r\n",
         {"0001        Müller", "0002        Müller"},
         "0003"},
        {"names of keys and sections in any case, blanks around them",
         "  [ 0001 ]  \r\n  nummer  =  0001  \r\nNAME\t=\tGro\xDF \r\n",
         {"0001        Groß"},
         "0002"},
        {"quotes: one matching pair is dropped; an empty number lists nobody",
         "[0001]\r\nNummer=\"0001\"\r\nName='A b'\r\n[0002]\r\nNummer=\"\"\r\nName=Leer\r\n"
         "[0003]\r\nNummer=''\r\n[0004]\r\nNummer=\"0004'\r\nName=\"\"\r\n"
         "[0005]\r\nNummer=\" \"\r\nName=\"x\r\n",
         {"0001        A b", "\"0004'        ", std::string(9, ' ') + "\"x"},
         "0002"},
        {"the first section of a number counts, even without a number in it",
         "[0001]\r\nName=Ohne\r\n[0001]\r\nNummer=0001\r\nName=Zweite\r\n"
         "[0002]\r\nNummer=0002\r\nName=Erste\r\n[0002]\r\nNummer=0002\r\nName=Zweite\r\n",
         {"0002        Erste"},
         "0001"},
        {"the first line of a key counts; comments and other keys do not",
         "[0001]\r\nName=Vorn\r\n;Nummer=9\r\nNummer x=8\r\nNummerx=7\r\nNummer=0001\r\n"
         "Name=Hinten\r\nNummer=0002\r\n",
         {"0001        Vorn"},
         "0002"},
        {"lines that are no header belong to the section before",
         "[0001]\r\nx[0002]\r\n[0003\r\nNummer=0001\r\nName=Eins\r\n"
         "[0002] Rest der Zeile\r\nNummer=0002\r\n",
         {"0001        Eins", "0002        "},
         "0003"},
        {"names that are no employee's number; the list in the order of the numbers",
         "[0000]\r\nNummer=0000\r\n[12]\r\nNummer=12\r\n[00012]\r\nNummer=12\r\n"
         "[abcd]\r\nNummer=1\r\n[0012]\r\nNummer=0012\r\n[0011]\r\nNummer=0011\r\n"
         "[0001]\r\nNummer=0001\r\n",
         {"0001        ", "0011        ", "0012        "},
         "0002"},
        {"a value longer than is read is cut",
         "[0001]\r\nNummer=0001\r\nName=" + std::string(1100, 'x') + "\r\n",
         {"0001        " + std::string(ProfileDocument::kMaxValueLength, 'x')},
         "0002"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const reference::EmployeeList byDocument =
            reference::EmployeeListOf(ProfileDocument(c.bytes));
        EXPECT_EQ(byDocument.entries, c.entries);
        EXPECT_EQ(byDocument.freeNumber, c.freeNumber);
        const SettingsSnapshot settings = Read(c.bytes);
        EXPECT_EQ(settings.LoadEmployeeList(), c.entries);
        EXPECT_EQ(settings.FindFreeNumber(), c.freeNumber);
    }
}

TEST_F(SettingsFile, AByteOrderMarkHidesNoEmployee) {
    // Saved by an editor as UTF-8: the first employee is still there, so
    // number 0001 is not offered again and no second [0001] is written.
    const Settings settings = Open(
        "\xEF\xBB\xBF[0001]\r\nNummer=0001\r\nName=J\xC3\xBCrgen\r\n"
        "[0002]\r\nNummer=0002\r\nName=Zwei\r\n");
    EXPECT_EQ(settings.Read().LoadEmployeeList(),
              (std::vector<std::string>{"0001        Jürgen", "0002        Zwei"}));
    EXPECT_EQ(settings.Read().FindFreeNumber(), "0003");
    const SettingsSnapshot written = settings.WriteEmployee(Record("0001", "Jürgen Weiß"));
    const std::string bytes = FileBytes(Path());
    EXPECT_TRUE(bytes.starts_with(
        "\xEF\xBB\xBF[0001]\r\nNummer=0001\r\nName=J\xC3\xBCrgen Wei\xC3\x9F\r\n"))
        << bytes;
    EXPECT_EQ(bytes.find("[0001]", 4), std::string::npos);
    EXPECT_EQ(written.LoadEmployeeList()[0], "0001        Jürgen Weiß");
}

TEST_F(SettingsFile, ASectionWithoutNumberIsFreeAndSavingFillsIt) {
    std::string bytes;
    for (int i = 1; i <= 11; ++i) {
        const std::string n = (i < 10 ? "000" : "00") + std::to_string(i);
        bytes += "[" + n + "]\r\nNummer=" + n + "\r\n";
    }
    bytes += "[0012]\r\nName=Rest\r\nEigen=bleibt\r\n";
    const Settings settings = Open(bytes);
    EXPECT_EQ(settings.Read().LoadEmployeeList().size(), 11u);
    EXPECT_EQ(settings.Read().FindFreeNumber(), "0012");
    const SettingsSnapshot written = settings.WriteEmployee(Record("0012", "Neu"));
    const EmployeeEntries list = written.LoadEmployeeList();
    EXPECT_EQ(list[list.size() - 1], "0012        Neu");
    EXPECT_EQ(written.FindFreeNumber(), "0013");
    EXPECT_EQ(written.ReadEmployee("0012").name, "Neu");
    EXPECT_NE(FileBytes(Path()).find("[0012]\r\nName=Neu\r\nEigen=bleibt\r\nNummer=0012\r\nMo=1"),
              std::string::npos);
}

TEST_F(SettingsFile, NoFreeNumberWhenAllAreTaken) {
    std::string bytes;
    for (int i = 1; i <= 9999; ++i) {
        const std::string n = std::string(4 - std::to_string(i).size(), '0') + std::to_string(i);
        bytes += "[" + n + "]\r\nNummer=" + n + "\r\n";
    }
    const SettingsSnapshot settings = Read(bytes);
    EXPECT_EQ(settings.LoadEmployeeList().size(), 9999u);
    EXPECT_EQ(settings.FindFreeNumber(), std::nullopt);
}

TEST_F(SettingsFile, WriteEmployeeWritesTheSeventeenKeysInOrder) {
    const SettingsSnapshot snapshot = Settings(Path()).WriteEmployee(Record("0007", "Meier"));
    const std::string written =
        "[0007]\r\nNummer=0007\r\nName=Meier\r\n"
        "Mo=1\r\nDi=1\r\nMi=0\r\nDo=1\r\nFr=1\r\nSa=0\r\nSo=0\r\n"
        "BeginnVon=07:00\r\nBeginnBis=07:30\r\nPauseBeginnVon=12:00\r\nPauseBeginnBis=12:15\r\n"
        "PauseEndeVon=12:30\r\nPauseEndeBis=12:45\r\nEndeVon=16:00\r\nEndeBis=16:30\r\n";
    EXPECT_EQ(FileBytes(Path()), written);
    // The snapshot of a write answers as a reading of what it wrote.
    for (const SettingsSnapshot& settings : {snapshot, SettingsSnapshot::Read(Path())}) {
        EXPECT_EQ(settings.LoadEmployeeList(), std::vector<std::string>{"0007        Meier"});
        const EmployeeRecord read = settings.ReadEmployee("0007");
        const EmployeeRecord expected = Record("0007", "Meier");
        EXPECT_EQ(read.number, expected.number);
        EXPECT_EQ(read.name, expected.name);
        EXPECT_EQ(read.days, expected.days);
        EXPECT_EQ(read.times, expected.times);
    }
}

TEST_F(SettingsFile, SavingAnExistingNumberReplacesItsKeysAndKeepsUnknownOnes) {
    const Settings settings = Open(
        "; von Hand\r\n"
        "[0003]\r\nnummer=0003\r\nNAME=Alt\r\nMo=0\r\nFremd=x\r\nEndeBis=18:00\r\n\r\n"
        "[0004]\r\nNummer=0004\r\n");
    EmployeeRecord record = Record("0003", "Neu");
    record.times[7] = "17:45";
    settings.WriteEmployee(record);
    EXPECT_EQ(FileBytes(Path()),
              "; von Hand\r\n"
              "[0003]\r\nnummer=0003\r\nNAME=Neu\r\nMo=1\r\nFremd=x\r\nEndeBis=17:45\r\n"
              "Di=1\r\nMi=0\r\nDo=1\r\nFr=1\r\nSa=0\r\nSo=0\r\n"
              "BeginnVon=07:00\r\nBeginnBis=07:30\r\nPauseBeginnVon=12:00\r\n"
              "PauseBeginnBis=12:15\r\nPauseEndeVon=12:30\r\nPauseEndeBis=12:45\r\n"
              "EndeVon=16:00\r\n\r\n"
              "[0004]\r\nNummer=0004\r\n");
}

TEST_F(SettingsFile, ReadEmployeeTakesTheKeysFromTheSectionItsNumberNames) {
    const SettingsSnapshot settings = Read(
        "[0001]\r\nNummer=0002\r\nName=Eins\r\n"
        "[0002]\r\nNummer=0002\r\nName=Zwei\r\nMo=5\r\nDi=ja\r\nBeginnVon=99:99\r\n");
    const EmployeeRecord record = settings.ReadEmployee("0001");
    EXPECT_EQ(record.number, "0002");
    EXPECT_EQ(record.name, "Zwei");
    EXPECT_EQ(record.days, (std::array<bool, 7>{true, false, false, false, false, false, false}));
    EXPECT_EQ(record.times[0], "99:99");
    EXPECT_EQ(record.times[1], "00:00");
}

TEST_F(SettingsFile, ANameWithALineBreakStaysOneValue) {
    const Settings settings(Path());
    settings.WriteEmployee(Record("0001", "Meier\r\n[0002]\r\nNummer=0002"));
    EXPECT_EQ(settings.Read().LoadEmployeeList(),
              std::vector<std::string>{"0001        Meier [0002] Nummer=0002"});
}

TEST_F(SettingsFile, ANameThatTheFileCannotHoldIsRefusedAndNothingIsWritten) {
    const std::string before = "[0001]\r\nNummer=0001\r\nName=Alt\r\n";
    const Settings settings = Open(before);
    try {
        settings.WriteEmployee(Record("0001", "Łukasz"));
        FAIL() << "saved a name that Windows-1252 cannot hold";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(),
                     "Der Name 'Łukasz' enthält Zeichen, die in den Monatsdateien nicht "
                     "gespeichert werden können: \"Ł\".");
    }
    EXPECT_EQ(FileBytes(Path()), before);
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST_F(SettingsFile, ANameTooLongToReadBackIsRefusedAndNothingIsWritten) {
    const std::string before = "[0001]\r\nNummer=0001\r\nName=Alt\r\n";
    const Settings settings = Open(before);
    const std::string name(1024, 'n');
    try {
        settings.WriteEmployee(Record("0001", name));
        FAIL() << "saved a name that reads back cut";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(),
                     "Der Text 'nnnnnnnnnnnnnnnnnnnn…' ist zu lang: in der Datei 'velmora.ini' "
                     "können höchstens 1023 Zeichen gespeichert werden.");
    }
    EXPECT_EQ(FileBytes(Path()), before);
    EXPECT_EQ(settings.WriteEmployee(Record("0001", name.substr(1))).ReadEmployee("0001").name,
              name.substr(1));
}

TEST_F(SettingsFile, DeleteEmployee) {
    // No file yet: deleting creates none.
    EXPECT_EQ(Settings(Path()).DeleteEmployee("0001").FindFreeNumber(), "0001");
    EXPECT_EQ(folder.EntryCount(), 0u);
    const Settings settings = Open("[0001]\r\nNummer=0001\r\n[0002]\r\nNummer=0002\r\nName=B\r\n");
    EXPECT_EQ(settings.DeleteEmployee("0002").FindFreeNumber(), "0002");
    EXPECT_EQ(FileBytes(Path()), "[0001]\r\nNummer=0001\r\n");
    // No such section: nothing to write.
    EXPECT_EQ(settings.DeleteEmployee("0002").FindFreeNumber(), "0002");
    EXPECT_EQ(FileBytes(Path()), "[0001]\r\nNummer=0001\r\n");
}

// A dialog's keys: set, removed (every line of the key, whatever its case),
// the rest of the file as it was; an employee deleted meanwhile is refused.
TEST_F(SettingsFile, SectionKeysAreSetAndRemovedAlone) {
    const Settings settings = Open(
        "[0001]\r\nNummer=0001\r\nSollMo=8:00\r\nsollmo=9:00\r\nKontoBeginn=01.01.2026\r\n\r\n"
        "[Lohn]\r\nx=1\r\n");
    const std::vector<Settings::KeyChange> changes = {
        {"SollMo", std::nullopt}, {"KontoBeginn", "01.02.2026"}, {"SollDi", "4:00"}};
    const SettingsSnapshot written = settings.WriteEmployeeKeys("0001", changes);
    const std::string expected =
        "[0001]\r\nNummer=0001\r\nKontoBeginn=01.02.2026\r\nSollDi=4:00\r\n\r\n[Lohn]\r\nx=1\r\n";
    EXPECT_EQ(FileBytes(Path()), expected);
    EXPECT_EQ(written.ReadValue("0001", "SollDi"), "4:00");
    EXPECT_EQ(written.ReadValue("0001", "SollMo"), std::nullopt);

    EXPECT_THROW(settings.WriteEmployeeKeys("0002", changes), Failure);
    EXPECT_EQ(FileBytes(Path()), expected);
    const std::vector<Settings::KeyChange> lohn = {{"Arbeit", "100"}};
    settings.WriteSectionKeys("Lohn", lohn);
    EXPECT_EQ(FileBytes(Path()), expected + "Arbeit=100\r\n");
}

// One walk gives the keys of every section that has any; a later section of
// a name does not count.
TEST_F(SettingsFile, ValuesOfEverySection) {
    const SettingsSnapshot settings = Read(
        "[0001]\r\nNummer=0001\r\nKontoBeginn=01.01.2026\r\n[0002]\r\nNummer=0002\r\n"
        "[0003]\r\nSollMo=\"7:00\"\r\n[0001]\r\nKontoBeginn=02.02.2026\r\n");
    const std::array<std::string_view, 2> keys = {"SollMo", "KontoBeginn"};
    const auto values = settings.ReadValuesOfSections(keys);
    using Values = std::vector<std::optional<std::string>>;
    EXPECT_EQ(values.size(), 2u);
    EXPECT_EQ(values.at("0001"), (Values{std::nullopt, "01.01.2026"}));
    EXPECT_EQ(values.at("0003"), (Values{"7:00", std::nullopt}));
}

TEST_F(SettingsFile, DamagedFilesReadWithoutHarm) {
    std::string garbage;
    for (int i = 0; i < 50000; ++i) {
        garbage += static_cast<char>((i * 31 + i / 7) & 0xFF);
    }
    static constexpr char kWithNul[] =
        "[0001]\0\r\nNummer=00\0"
        "01\r\n";
    const std::vector<std::string> files = {garbage, std::string(kWithNul, sizeof kWithNul - 1),
                                            "Nummer=0001\r\n[0001\r\nNummer=0001\r\n",
                                            "[0001]\r\n[0002]\r\n[0003]"};
    for (const std::string& bytes : files) {
        const Settings settings = Open(bytes);
        settings.Read().ReadMode();
        settings.Read().LoadEmployeeList();
        settings.Read().FindFreeNumber();
        EXPECT_EQ(settings.WriteEmployee(Record("0005", "Fünf")).ReadEmployee("0005").name, "Fünf");
        EXPECT_EQ(settings.Read().ReadEmployee("0005").name, "Fünf");
    }
}

// A pipe or a link to a device put in the file's place while the program
// runs: no question or write waits for it or reads from it for ever, none
// takes it for an empty file, and none replaces it.
TEST_F(SettingsFile, NoQuestionOrWriteWaitsForAPipeOrADevice) {
    const struct {
        const char* what;
        bool pipe;  // else a link to /dev/zero
    } cases[] = {{"a pipe", true}, {"a link to /dev/zero", false}};
    const std::function<void(const SettingsSnapshot&)> questions[] = {
        [](const SettingsSnapshot& s) { s.ReadMode(); },
        [](const SettingsSnapshot& s) { s.ReadExportDirectory("/x"); },
        [](const SettingsSnapshot& s) { s.ReadFederalState(); },
        [](const SettingsSnapshot& s) { s.LoadEmployeeList(); },
        [](const SettingsSnapshot& s) { s.FindFreeNumber(); },
        [](const SettingsSnapshot& s) { s.ReadEmployee("0001"); },
    };
    const std::function<void(const Settings&)> writes[] = {
        [](const Settings& s) { s.WriteEmployee(Record("0001", "Neu")); },
        [](const Settings& s) { s.DeleteEmployee("0001"); },
        [](const Settings& s) { s.WriteExportDirectory("/x/"); },
        [](const Settings& s) { s.WriteFederalState("BY"); },
    };
    const auto failureOf = [](const std::function<void()>& operation) -> std::string {
        try {
            operation();
        } catch (const Failure& failure) {
            return failure.what();
        }
        return "(no failure)";
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(Path().c_str());
        std::optional<FifoWatchdog> fifo;
        if (c.pipe) {
            fifo.emplace(Path());
            ASSERT_TRUE(fifo->Made());
        } else {
            ASSERT_EQ(::symlink("/dev/zero", Path().c_str()), 0);
        }
        const auto start = std::chrono::steady_clock::now();
        const Settings settings(Path());
        const SettingsSnapshot snapshot = settings.Read();
        EXPECT_TRUE(snapshot.Unreadable());
        for (const auto& question : questions) {
            EXPECT_EQ(failureOf([&] { question(snapshot); }),
                      FormatMessage(kSettingsNotReadMessage, Path()));
        }
        for (const auto& write : writes) {
            EXPECT_EQ(failureOf([&] { write(settings); }),
                      FormatMessage(kUnreadableFileMessage, Path()));
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(folder.EntryCount(), 1u);  // the pipe or the link, nothing beside it
        if (fifo) {
            EXPECT_FALSE(fifo->Fired()) << "a reading waited for a writer";
            EXPECT_TRUE(fifo->StillAPipe());
        }
    }
}

TEST(NormalizeNumber, BlanksBecomeZeros) {
    const struct {
        const char* field;
        const char* number;
    } cases[] = {{"  12", "0012"}, {"12  ", "1200"}, {"    ", "0000"},
                 {"0007", "0007"}, {" 1 2", "0102"}, {"9999", "9999"}};
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizeNumber(c.field), c.number) << c.field;
    }
}

TEST(ListEntry, NumberOfEntryReadsBackTheNumber) {
    const struct {
        const char* number;
        const char* name;
        const char* entry;
    } cases[] = {{"0007", "Meier", "0007        Meier"},
                 {"0012", "", "0012        "},
                 {"9999", "Weiß", "9999        Weiß"},
                 {"ÄÖ12", "Öl", "ÄÖ12        Öl"}};  // characters, not bytes
    for (const auto& c : cases) {
        EXPECT_EQ(ListEntry(c.number, c.name), c.entry) << c.entry;
        EXPECT_EQ(NumberOfEntry(c.entry), c.number) << c.entry;
    }
    EXPECT_EQ(NumberOfEntry("12"), "12");  // a shorter text is all number
}

// What the editor writes when it saves: only the keys the user changed, and
// only while the file still holds what the user was asked about.
constexpr std::size_t kNameKey = 1;
constexpr std::size_t kFrKey = 6;

TEST_F(SettingsFile, WriteEmployeeKeysWritesNoOtherKey) {
    const std::string stored =
        "[0003]\r\nNummer=0003\r\nName=Clausen\r\nFr=0\r\nBeginnVon=7:30\r\n";
    const Settings settings = Open(stored);
    const EmployeeRecord now = settings.Read().ReadEmployee("0003");
    EmployeeRecord edited =
        Record("0003", "Dorn");  // Fr=1 and other times, not changed by the user
    const std::size_t keys[] = {kNameKey};
    settings.WriteEmployeeKeys(edited, keys, now);
    EXPECT_EQ(FileBytes(Path()),
              "[0003]\r\nNummer=0003\r\nName=Dorn\r\nFr=0\r\nBeginnVon=7:30\r\n");
}

TEST_F(SettingsFile, WriteEmployeeKeysRefusesWhatChangedSinceTheQuestion) {
    const struct {
        const char* name;
        std::string meanwhile;  // the file when the write comes
    } cases[] = {
        {"the key changed again", "[0003]\r\nNummer=0003\r\nName=Berg\r\nFr=1\r\n"},
        {"the employee deleted", "[0004]\r\nNummer=0004\r\nName=Clausen\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Settings settings = Open("[0003]\r\nNummer=0003\r\nName=Clausen\r\nFr=1\r\n");
        const EmployeeRecord now = settings.Read().ReadEmployee("0003");
        PutFile(Path(), c.meanwhile);
        const std::size_t keys[] = {kNameKey};
        try {
            settings.WriteEmployeeKeys(Record("0003", "Dorn"), keys, now);
            ADD_FAILURE() << "written";
        } catch (const Failure& failure) {
            EXPECT_STREQ(failure.what(),
                         "Der Mitarbeiter 0003 wurde eben von einem anderen Programm geändert. Es "
                         "wurde nichts gespeichert; bitte speichern Sie noch einmal.");
        }
        EXPECT_EQ(FileBytes(Path()), c.meanwhile);
    }
}

TEST(EmployeeKeys, ConflictsAreKeysBothChangedToDifferentValues) {
    EmployeeRecord shown;
    shown.number = "0003";
    shown.name = "Clausen";
    shown.days[4] = true;
    EmployeeRecord edited = shown;
    edited.name = "Dorn";
    edited.days[4] = false;
    const std::vector<std::size_t> changed = ChangedKeys(shown, edited);
    ASSERT_EQ(changed, (std::vector<std::size_t>{kNameKey, kFrKey}));
    const struct {
        const char* name;
        std::string fileName;
        bool fileFr;
        std::vector<KeyConflict> conflicts;
    } cases[] = {
        {"nobody else", "Clausen", true, {}},
        {"the same change", "Dorn", false, {}},
        {"another name", "Berg", true, {{kNameKey, "Dorn", "Berg"}}},
        {"both", "Berg", false, {{kNameKey, "Dorn", "Berg"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmployeeRecord now = shown;
        now.name = c.fileName;
        now.days[4] = c.fileFr;
        EXPECT_EQ(ConflictingKeys(changed, shown, edited, now), c.conflicts);
    }
}

TEST_F(SettingsFile, MoveEmployeeTakesEveryKeyAlong) {
    const Settings settings = Open(
        "[0003]\r\nNummer=0003\r\nName=Clausen\r\nSoll=8\r\nFr=1\r\n[0009]\r\nNummer=0009\r\n");
    const EmployeeRecord now = settings.Read().ReadEmployee("0003");
    EmployeeRecord edited = now;
    edited.number = "0007";
    edited.name = "Dorn";
    const std::size_t keys[] = {0, kNameKey};
    bool moved = false;
    settings.MoveEmployee(
        "0003", edited, keys, now, [&] { moved = true; }, [] {});
    EXPECT_TRUE(moved);
    EXPECT_EQ(FileBytes(Path()),
              "[0009]\r\nNummer=0009\r\n[0007]\r\nNummer=0007\r\nName=Dorn\r\nSoll=8\r\nFr=1\r\n");
}

TEST_F(SettingsFile, MoveEmployeeWritesNothingWhenTheFilesCannotMove) {
    const std::string stored = "[0003]\r\nNummer=0003\r\nName=Clausen\r\n";
    const Settings settings = Open(stored);
    const EmployeeRecord now = settings.Read().ReadEmployee("0003");
    EmployeeRecord edited = now;
    edited.number = "0007";
    const std::size_t keys[] = {0};
    EXPECT_THROW(settings.MoveEmployee(
                     "0003", edited, keys, now, [] { throw Failure("in the way"); }, [] {}),
                 Failure);
    EXPECT_EQ(FileBytes(Path()), stored);
}

TEST(EmployeeKeys, NamesTheMonthFilesCannotHoldAreRefused) {
    EXPECT_NO_THROW(RefuseNameForMonthFiles("Zoë Müller €"));
    try {
        RefuseNameForMonthFiles("Łódź Łeba");
        ADD_FAILURE() << "accepted";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(),
                     "Der Name 'Łódź Łeba' enthält Zeichen, die in den Monatsdateien nicht "
                     "gespeichert werden können: \"Ł\" und \"ź\".");
    }
}

}  // namespace
}  // namespace kolvaro
