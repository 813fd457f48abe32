// Tests of the preference stores: the shared contract, the file's atomic writes and its recovery, the data
// folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/engine/Log.h"
#include "platform/store/KeyValueStore.h"

namespace Brixel::Engine {
namespace {

namespace fs = std::filesystem;

// Runs the memory, file and slot stores through one shared contract, then through what is
// particular to each, and ends with the current store and the user data directory. What was
// persisted is checked by opening a second store on the same folder or slots, or by reading the
// raw text, because the first store answers from memory and would hide a lost write. Failures are
// provoked by a hook before the rename, by a file where a folder should be, or by slots told to
// refuse. A LogCapture is created before the action whose messages a test wants.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Plants contents for a store to find. The stream closes on return, so a store opened next sees
// the whole text, and truncation lets a loop put one case over the last.
void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

// An empty prefix matches every entry, which is how a test counts the whole folder. The order is
// the directory iterator's, which is unspecified.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
  return found;
}

// Text slots in memory that can be told to refuse writes, as a full localStorage does.
class FakeSlots : public TextSlots {
 public:
  // An absent slot gives no value, which a store can tell from a slot that holds an empty text.
  std::optional<std::string> Read(const std::string& slot) const override {
    const auto it = texts.find(slot);
    if (it == texts.end()) return std::nullopt;
    return it->second;
  }
  // Counts refused attempts too, and a refusal leaves the old text as it was.
  bool Write(const std::string& slot, const std::string& text) override {
    ++writes;
    if (refuse) return false;
    texts[slot] = text;
    return true;
  }
  // Tests also plant and read texts here directly, which does not raise the write count.
  std::map<std::string, std::string> texts;
  bool refuse = false;
  int writes = 0;
};

// --- The contract every store keeps ---

struct StoreKind {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  // Gets the test's temporary folder; the kinds that keep nothing on disk ignore it.
  std::function<std::unique_ptr<KeyValueStore>(const fs::path&)> make;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const StoreKind& c, std::ostream* os) {
  *os << c.name;
}

class StoreContractTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  BrixelTest::TempFolder _dir{"brixel-store"};
  // Declared after the folder, so the folder exists when the store opens and outlives the store,
  // whose destructor may still write.
  std::unique_ptr<KeyValueStore> _store = GetParam().make(_dir.path);
};

TEST_P(StoreContractTest, SetGetAndOverwrite) {
  // A missing key gives an empty optional and not an empty string, so callers can tell it from a
  // key set to "".
  EXPECT_FALSE(_store->Get("a").has_value());
  _store->Set("a", "1");
  _store->Set("a", "2");
  _store->Set("b", "");
  EXPECT_EQ(_store->Get("a"), "2");
  // An empty value is a value: the key exists.
  EXPECT_EQ(_store->Get("b"), "");
  EXPECT_TRUE(_store->HasKey("b"));
}

TEST_P(StoreContractTest, HasKeyAndDeleteKeyEdgeCases) {
  EXPECT_FALSE(_store->HasKey(""));
  // The empty string is an ordinary key: absent until set, and not touched when another key is
  // deleted.
  _store->Set("", "empty key");
  EXPECT_TRUE(_store->HasKey(""));
  _store->Set("key", "v");
  // Lookups are exact: no prefix or case folding.
  EXPECT_FALSE(_store->HasKey("ke"));
  EXPECT_FALSE(_store->HasKey("KEY"));
  _store->DeleteKey("missing");  // a no-op, not an error
  _store->DeleteKey("key");
  EXPECT_FALSE(_store->HasKey("key"));
  EXPECT_FALSE(_store->Get("key").has_value());
  EXPECT_TRUE(_store->HasKey(""));
  _store->DeleteKey("key");  // twice is fine
}

TEST_P(StoreContractTest, DeleteAllEmptiesTheStore) {
  _store->DeleteAll();  // on an empty store
  _store->Set("a", "1");
  _store->Set("b", "2");
  _store->DeleteAll();
  EXPECT_FALSE(_store->HasKey("a"));
  EXPECT_FALSE(_store->HasKey("b"));
  // The store stays usable after being emptied, and a deleted key can come back with a new value.
  _store->Set("a", "3");
  EXPECT_EQ(_store->Get("a"), "3");
}

TEST_P(StoreContractTest, HoldsAnyUtf8TextAndRefusesOtherBytes) {
  // The key has a two-byte and a three-byte character and the value ends in a four-byte one, next
  // to characters that JSON has to escape.
  const std::string key = "cl\xC3\xA9 \xE2\x9C\x93";
  const std::string value = "quote \" backslash \\ newline \n tab \t emoji \xF0\x9F\x8E\xAE";
  _store->Set(key, value);
  EXPECT_EQ(_store->Get(key), value);
  // The byte FF never occurs in UTF-8, and C3 opens a two-byte character that the end of the
  // string cuts short. Keys and values are both checked.
  EXPECT_THROW(_store->Set("bad\xFF", "v"), std::invalid_argument);
  EXPECT_THROW(_store->Set("k", "bad\xC3"), std::invalid_argument);
  // A refused Set must leave no trace: the key is not there, and the next Save is not spoiled by
  // the bad bytes.
  EXPECT_FALSE(_store->HasKey("k"));
  EXPECT_TRUE(_store->Save());
}

TEST_P(StoreContractTest, DeferredValuesReadBackAtOnce) {
  _store->SetDeferred("due", "1");
  EXPECT_EQ(_store->Get("due"), "1");
  _store->SetDeferred("due", "2");
  // This immediate write comes between the deferred change and its Flush, and must neither lose
  // the newer "2" nor bring back the "1".
  _store->Set("coins", "5");
  EXPECT_EQ(_store->Get("due"), "2");
  EXPECT_TRUE(_store->Flush());
  EXPECT_THROW(_store->SetDeferred("k", "bad\xC3"), std::invalid_argument);
}

// Runs each contract test once per store, with names such as
// AllStores/StoreContractTest.SetGetAndOverwrite/File.
INSTANTIATE_TEST_SUITE_P(
    AllStores, StoreContractTest,
    ::testing::Values(StoreKind{"Memory", [](const fs::path&) { return std::make_unique<MemoryStore>(); }},
                      StoreKind{"File", [](const fs::path& dir) { return std::make_unique<FileStore>(dir); }},
                      StoreKind{"Slot",
                                [](const fs::path&) {
                                  // Each store gets slots of its own, so no text passes from one
                                  // test to the next. The last argument ends the name of the slot
                                  // that an unreadable text is moved to.
                                  return std::make_unique<SlotStore>(std::make_shared<FakeSlots>(), "prefs",
                                                                     "20260101T000000Z");
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- FileStore persistence ---

class FileStoreTest : public ::testing::Test {
 protected:
  // Spelled out here and not asked of the store, so that a change of the file's name fails the
  // tests.
  fs::path StoreFile() const { return _dir.path / "prefs.json"; }
  BrixelTest::TempFolder _dir{"brixel-store"};
};

TEST_F(FileStoreTest, ReloadsWhatItSaved) {
  const std::string key = "n\xC3\xA4me";
  // The value is itself JSON text; it has to come back as the same string and not be parsed into
  // an object.
  const std::string value = "{\"not\": \"json\"} \\ \n \xE2\x9C\x93";
  {
    FileStore store(_dir.path);
    store.Set(key, value);
    store.Set("empty", "");
    store.Set("gone", "x");
    store.DeleteKey("gone");
    EXPECT_TRUE(store.Save());
  }
  FileStore again(_dir.path);
  EXPECT_EQ(again.LastLoadProblem(), "");
  EXPECT_EQ(again.Get(key), value);
  EXPECT_EQ(again.Get("empty"), "");
  EXPECT_FALSE(again.HasKey("gone"));
}

TEST_F(FileStoreTest, EveryChangeReachesTheFileWithoutSave) {
  FileStore store(_dir.path);
  store.Set("coins", "10");
  // The temporary second store reads the folder while the first is still open, so what it finds is
  // on disk without a Save or a destructor.
  EXPECT_EQ(FileStore(_dir.path).Get("coins"), "10");
  store.DeleteKey("coins");
  EXPECT_FALSE(FileStore(_dir.path).HasKey("coins"));
  store.Set("a", "1");
  store.DeleteAll();
  // Deleting everything leaves a file with an empty object; the file itself is not removed.
  EXPECT_EQ(nlohmann::json::parse(ReadFile(StoreFile())), nlohmann::json::object());
}

TEST_F(FileStoreTest, FileIsAJsonObjectOfStringsNamedPrefsJson) {
  FileStore store(_dir.path);
  EXPECT_EQ(store.FilePath(), StoreFile());
  store.Set("a", "1");
  store.Set("b", "two");
  EXPECT_EQ(nlohmann::json::parse(ReadFile(StoreFile())), (nlohmann::json{{"a", "1"}, {"b", "two"}}));
  // Nothing but the store file stays in the folder.
  EXPECT_EQ(FilesStartingWith(_dir.path, "").size(), 1u);
}

TEST_F(FileStoreTest, CreatesItsFolderOnTheFirstWrite) {
  // Two levels are missing. Opening a store must not create them, so a run that stores nothing
  // leaves no folder behind.
  const fs::path nested = _dir.path / "a" / "b";
  FileStore store(nested);
  EXPECT_FALSE(fs::exists(nested));
  store.Set("k", "v");
  EXPECT_EQ(FileStore(nested).Get("k"), "v");
}

TEST_F(FileStoreTest, InterruptedWriteKeepsTheOldContents) {
  FileStore store(_dir.path);
  store.Set("coins", "100");
  const std::string before = ReadFile(StoreFile());

  std::vector<fs::path> interruptedAt;
  // The hook runs once the temporary file is complete and before it takes the store file's name.
  // Returning false abandons the write there, and true lets the rename go on.
  store.SetBeforeRenameHook([&](const fs::path& temporary) {
    interruptedAt.push_back(temporary);
    return false;  // the process "dies" with the new contents written only to the temporary file
  });
  store.Set("coins", "250");

  // Exactly one attempt: a failed write is not retried by Set itself. The count must hold before
  // the first element is used.
  ASSERT_EQ(interruptedAt.size(), 1u);
  EXPECT_EQ(interruptedAt[0].parent_path(), _dir.path);  // same folder, so the rename is atomic
  EXPECT_EQ(nlohmann::json::parse(ReadFile(interruptedAt[0]))["coins"], "250");
  EXPECT_EQ(ReadFile(StoreFile()), before);
  // Memory and disk now differ, 250 against 100, and the store has to know it so that a later
  // write can finish the change.
  EXPECT_TRUE(store.HasUnsavedChanges());
  EXPECT_EQ(store.Get("coins"), "250");

  // A restart sees the old contents and clears the leftover temporary file.
  {
    // Opening the store is what removes the leftover, even though the interrupted store is still
    // alive.
    FileStore restarted(_dir.path);
    EXPECT_EQ(restarted.LastLoadProblem(), "");
    EXPECT_EQ(restarted.Get("coins"), "100");
    EXPECT_FALSE(fs::exists(interruptedAt[0]));
  }

  // Once writes work again, Save completes the change.
  store.SetBeforeRenameHook(nullptr);
  // The temporary file is gone by now, so Save has to write the contents out of memory once more.
  EXPECT_TRUE(store.Save());
  EXPECT_FALSE(store.HasUnsavedChanges());
  EXPECT_EQ(FileStore(_dir.path).Get("coins"), "250");
}

TEST_F(FileStoreTest, ChangesWhoseWriteFailedAreWrittenOnDestruction) {
  {
    bool interrupt = true;  // outlives the store, whose destructor writes through the hook
    FileStore store(_dir.path);
    store.Set("lives", "5");
    // Fails the first write only. exchange returns the old flag and clears it: the first call gets
    // true and returns false, and the later ones get false and return true.
    store.SetBeforeRenameHook([&interrupt](const fs::path&) { return !std::exchange(interrupt, false); });
    store.Set("lives", "4");
    // The interrupted write left the file at 5, so the 4 found after the block can only come from
    // the destructor.
    EXPECT_EQ(FileStore(_dir.path).Get("lives"), "5");
  }
  EXPECT_EQ(FileStore(_dir.path).Get("lives"), "4");
}

// A deferred value waits in memory until the next write of the file, a Flush, a Save or the store's end.
TEST_F(FileStoreTest, DeferredValuesWaitForTheNextWrite) {
  // Reads the raw JSON and not a second store, whose opening clears leftover files. A missing key
  // gives "".
  const auto onDisk = [this](const char* key) {
    return nlohmann::json::parse(ReadFile(StoreFile())).value(key, "");
  };
  FileStore store(_dir.path);
  store.Set("lives", "4");
  store.SetDeferred("due", "100");
  EXPECT_EQ(onDisk("due"), "");
  EXPECT_TRUE(store.HasUnsavedChanges());
  store.Set("coins", "7");  // an immediate write carries the deferred value along
  EXPECT_EQ(onDisk("due"), "100");
  EXPECT_FALSE(store.HasUnsavedChanges());

  store.SetDeferred("due", "99");
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(onDisk("due"), "99");
  // The result says that nothing is left unwritten, not that a write took place.
  EXPECT_TRUE(store.Flush()) << "nothing left to write";

  {
    // This folder does not exist yet, so the write at the store's end also has to create it.
    FileStore last(_dir.path / "other");
    last.SetDeferred("due", "98");
  }
  EXPECT_EQ(FileStore(_dir.path / "other").Get("due"), "98") << "written when the store ends";
}

// What each write costs in disk syncs: the file and its folder for a change that matters, the file alone for
// a Flush of deferred values (losing that rename in a power cut loses nothing that matters), none for a
// deferred value or a Flush with nothing to write.
TEST_F(FileStoreTest, SyncsPerKindOfWrite) {
  FileStore store(_dir.path);
  struct Case {
    const char* name;
    std::function<void()> action;
    int syncs;
  };
  // The cases share one store and depend on their order. The flush finds the value deferred just
  // before it, and the next flush finds nothing because that one wrote it. The save costs 2
  // although the delete left nothing unwritten, so Save writes every time.
  const Case cases[] = {
      {"an immediate change", [&] { store.Set("coins", "1"); }, 2},
      {"the same value again", [&] { store.Set("coins", "1"); }, 0},
      {"a deferred change", [&] { store.SetDeferred("due", "1"); }, 0},
      {"a flush of it", [&] { store.Flush(); }, 1},
      {"a flush of nothing", [&] { store.Flush(); }, 0},
      {"a delete", [&] { store.DeleteKey("coins"); }, 2},
      {"a save", [&] { store.Save(); }, 2},
  };
  for (const auto& c : cases) {
    // The counter runs on over the store's life, so each case is judged by the difference it
    // makes.
    const int before = store.SyncCount();
    c.action();
    EXPECT_EQ(store.SyncCount() - before, c.syncs) << c.name;
  }
}

TEST_F(FileStoreTest, AFlushCompletesAnImmediateChangeWhoseWriteFailed) {
  FileStore store(_dir.path);
  bool interrupt = true;
  store.SetBeforeRenameHook([&interrupt](const fs::path&) { return !std::exchange(interrupt, false); });
  store.Set("lives", "3");
  EXPECT_TRUE(store.HasUnsavedChanges());
  // Taken after the interrupted Set, so syncs spent on the failed attempt do not count towards the
  // 2.
  const int before = store.SyncCount();
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(store.SyncCount() - before, 2) << "it mattered, so the folder is synced too";
  // The flag is declared after the store and so is destroyed before it; the hook that refers to it
  // must be gone before the store's destructor could call it.
  store.SetBeforeRenameHook(nullptr);
  EXPECT_EQ(FileStore(_dir.path).Get("lives"), "3");
}

TEST_F(FileStoreTest, AFileFarLargerThanAnyStoreIsSetAsideUnread) {
  std::ofstream(StoreFile()).close();
  // Grows the empty file to one byte over the limit without writing its contents out. The reported
  // problem speaks of the size, not of bad JSON.
  fs::resize_file(StoreFile(), FileStore::kMaxFileBytes + 1);
  FileStore store(_dir.path);
  EXPECT_NE(store.LastLoadProblem().find("bytes, more than a store file ever holds"), std::string::npos)
      << store.LastLoadProblem();
  EXPECT_EQ(FilesStartingWith(_dir.path, "prefs.json.corrupt-").size(), 1u);
}

TEST_F(FileStoreTest, WriteFailureIsLoggedAndKeptInMemory) {
  const fs::path blocked = _dir.path / "not-a-folder";
  // A regular file in the folder's place makes each write fail, even for a user whom permissions
  // would not stop.
  WriteFile(blocked, "a file where the folder should be");
  LogCapture log;
  FileStore store(blocked);
  store.Set("k", "v");
  EXPECT_TRUE(log.Contains("could not be written", LogLevel::Warning));
  EXPECT_TRUE(log.Contains(blocked.string()));
  EXPECT_EQ(store.Get("k"), "v");
  EXPECT_TRUE(store.HasUnsavedChanges());
  EXPECT_FALSE(store.Save());
  // The failed attempts must not remove or replace what stands in the way.
  EXPECT_EQ(ReadFile(blocked), "a file where the folder should be");
}

// The reason of a failed write stays for the game to tell until a write succeeds again.
TEST_F(FileStoreTest, TheLastWriteProblemSaysWhyUntilAWriteSucceeds) {
  const fs::path blocked = _dir.path / "not-a-folder";
  WriteFile(blocked, "a file where the folder should be");
  LogCapture log;
  FileStore store(blocked);
  // Opening a store on an impossible folder is no write problem yet; the reason appears with the
  // first failed write.
  EXPECT_EQ(store.LastWriteProblem(), "");
  store.Set("k", "v");
  EXPECT_NE(store.LastWriteProblem().find("could not be written: cannot create the folder"),
            std::string::npos)
      << store.LastWriteProblem();
  EXPECT_TRUE(log.Contains(store.LastWriteProblem(), LogLevel::Warning)) << "the same words as the log";
  // With the obstacle gone Save can create the folder, and its success clears the reason.
  fs::remove(blocked);
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(store.LastWriteProblem(), "");
}

struct CorruptCase {
  const char* name;
  std::string content;
  std::string problem;  // a piece of the reported problem
};

void PrintTo(const CorruptCase& c, std::ostream* os) {
  *os << c.name;
}

// FileStoreTest already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class FileStoreCorruptTest : public FileStoreTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(FileStoreCorruptTest, UnparseableFileIsKeptAsideAndReported) {
  const CorruptCase& c = GetParam();
  WriteFile(StoreFile(), c.content);

  // Must exist before the store, because the warning is given while the constructor loads the
  // file.
  LogCapture log;
  FileStore store(_dir.path);

  const auto aside = FilesStartingWith(_dir.path, "prefs.json.corrupt-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(store.SetAsidePath(), aside[0]);
  EXPECT_EQ(ReadFile(aside[0]), c.content);
  // Nothing is salvaged from a broken file: the Truncated case has a complete "a" before the cut,
  // and it is still not taken over.
  EXPECT_FALSE(store.HasKey("a"));

  const std::string& problem = store.LastLoadProblem();
  // The report has to name the store file, the reason and the place of the kept copy, so that a
  // reader can find the old contents.
  EXPECT_NE(problem.find(StoreFile().string()), std::string::npos) << problem;
  EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  EXPECT_NE(problem.find(aside[0].string()), std::string::npos) << problem;
  EXPECT_TRUE(log.Contains(StoreFile().string(), LogLevel::Warning));
  EXPECT_TRUE(log.Contains(c.problem, LogLevel::Warning));

  // The new contents go to a new file; the kept copy is never touched again.
  store.Set("a", "fresh");
  EXPECT_EQ(FileStore(_dir.path).Get("a"), "fresh");
  EXPECT_EQ(ReadFile(aside[0]), c.content);
}

// Array is the one case that parses: it is valid JSON of the wrong kind, hence its own reason.
// InvalidUtf8 has the right shape and fails on a single byte.
INSTANTIATE_TEST_SUITE_P(
    Files, FileStoreCorruptTest,
    ::testing::Values(CorruptCase{"NotJson", "coins=100", "not valid JSON"},
                      CorruptCase{"Empty", "", "not valid JSON"},
                      CorruptCase{"Truncated", "{\"a\": \"1\", \"b\": \"", "not valid JSON"},
                      CorruptCase{"Array", "[\"a\", \"1\"]", "not a JSON object (found array)"},
                      CorruptCase{"InvalidUtf8", "{\"a\": \"\xFF\"}", "not valid JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

// A member whose value is not text, as a later version might write, is skipped with a warning that names
// it; the entries around it are read, and the file is not set aside.
TEST_F(FileStoreTest, AMemberThatIsNotTextIsSkippedAndTheRestKept) {
  struct Case {
    const char* name;
    std::string content;
    std::string warning;  // a piece of the warning
  };
  // The warning names the first five skipped members and counts the rest: in the last case n1 to
  // n7 are seven, so n6 and n7 become "and 2 more".
  const Case cases[] = {
      {"a number", "{\"a\": \"1\", \"format\": 2, \"c\": \"3\"}", "\"format\" (number)"},
      {"an object", "{\"a\": \"1\", \"later\": {\"b\": \"x\"}, \"c\": \"3\"}", "\"later\" (object)"},
      {"many",
       "{\"a\": \"1\", \"c\": \"3\", \"n1\": 1, \"n2\": 2, \"n3\": 3, \"n4\": 4, \"n5\": 5, \"n6\": null, "
       "\"n7\": []}",
       "\"n5\" (number) and 2 more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(StoreFile(), c.content);
    LogCapture log;
    FileStore store(_dir.path);
    EXPECT_EQ(store.Get("a"), "1");
    EXPECT_EQ(store.Get("c"), "3");
    // Skipped members do not show up as keys either, so just "a" and "c" are left.
    EXPECT_EQ(store.Keys().size(), 2u);
    EXPECT_EQ(store.LastLoadProblem(), "");
    EXPECT_TRUE(FilesStartingWith(_dir.path, "prefs.json.corrupt-").empty()) << "nothing is set aside";
    const auto lines = log.Lines();
    // One line covers all the skipped members of a file, however many there are.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_NE(lines[0].text.find(StoreFile().string()), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find(c.warning), std::string::npos) << lines[0].text;
  }
  // The slot store reads the same text with the same tolerance: the member is skipped with a
  // warning, and no slot is set aside.
  auto slots = std::make_shared<FakeSlots>();
  slots->texts["prefs"] = cases[0].content;
  LogCapture log;
  SlotStore slot(slots, "prefs", "t");
  EXPECT_EQ(slot.Get("c"), "3");
  EXPECT_EQ(slot.SetAsideSlot(), "");
  EXPECT_TRUE(log.Contains(cases[0].warning, LogLevel::Warning));
}

// Contents that read but are not the game's are set aside on request as an unreadable file is, whatever
// the store.
TEST_F(FileStoreTest, SetAsideKeepsTheContentsAsideAndStartsEmpty) {
  WriteFile(StoreFile(), "{\"a\": \"1\"}");
  {
    FileStore store(_dir.path);
    // Starts after the store has loaded, so the warning found below belongs to SetAside and not to
    // the opening.
    LogCapture log;
    store.SetAside("they are not ours");
    EXPECT_FALSE(store.HasKey("a"));
    const auto aside = FilesStartingWith(_dir.path, "prefs.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), "{\"a\": \"1\"}");
    EXPECT_NE(store.LastLoadProblem().find("they are not ours"), std::string::npos)
        << store.LastLoadProblem();
    EXPECT_TRUE(log.Contains(store.LastLoadProblem(), LogLevel::Warning));
    store.Set("b", "2");
  }
  // The first write after SetAside must not carry the old "a" along.
  EXPECT_EQ(FileStore(_dir.path).Keys(), std::vector<std::string>{"b"}) << "the new file holds only the new";

  auto slots = std::make_shared<FakeSlots>();
  slots->texts["prefs"] = "{\"a\": \"1\"}";
  // The copy's slot is named after the store's slot and this suffix: "prefs" and "T" give
  // "prefs.corrupt-T".
  SlotStore slot(slots, "prefs", "T");
  slot.SetAside("they are not ours");
  EXPECT_FALSE(slot.HasKey("a"));
  EXPECT_EQ(slots->texts["prefs.corrupt-T"], "{\"a\": \"1\"}");
  EXPECT_NE(slot.LastLoadProblem().find("they are not ours"), std::string::npos);

  // A memory store is emptied and reports the reason in the same way.
  MemoryStore memory;
  memory.Set("a", "1");
  memory.SetAside("they are not ours");
  EXPECT_TRUE(memory.Keys().empty());
  EXPECT_NE(memory.LastLoadProblem().find("they are not ours"), std::string::npos);
}

// --- SlotStore: the browser's store ---

TEST_F(FileStoreTest, ASlotHoldsTheTextOfAStoreFileBothWays) {
  auto slots = std::make_shared<FakeSlots>();
  {
    FileStore file(_dir.path);
    file.Set("coins", "120");
    file.Set("n\xC3\xA4me", "a \"quoted\" \\ value\n");
  }
  slots->texts["prefs"] = ReadFile(StoreFile());
  SlotStore slot(slots, "prefs", "20260101T000000Z");
  EXPECT_EQ(slot.Get("coins"), "120");
  EXPECT_EQ(slot.Get("n\xC3\xA4me"), "a \"quoted\" \\ value\n");
  EXPECT_EQ(slot.LastLoadProblem(), "");

  slot.Set("lives", "4");
  // Makes the same change through a file store on the original file and compares the two texts
  // byte for byte, so spacing, key order and escapes must agree, not just the parsed values.
  EXPECT_EQ(slots->texts["prefs"], [&] {
    FileStore file(_dir.path);
    file.Set("lives", "4");
    return ReadFile(StoreFile());
  }()) << "the same text as the desktop's file";
}

TEST(SlotStoreTest, ChangesAreWrittenAtOnceAndDeferredOnesAtTheNextWrite) {
  auto slots = std::make_shared<FakeSlots>();
  SlotStore store(slots, "prefs", "t");
  store.Set("a", "1");
  // A second store over the same slots stands for the next start of the game.
  EXPECT_EQ(SlotStore(slots, "prefs", "t").Get("a"), "1");
  // A baseline for the counts below: the deferred value adds nothing, the first Flush adds one,
  // and neither the second Flush nor an unchanged Set adds more.
  const int writes = slots->writes;
  store.SetDeferred("due", "99");
  EXPECT_EQ(slots->writes, writes) << "a deferred value waits";
  EXPECT_FALSE(SlotStore(slots, "prefs", "t").HasKey("due"));
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(SlotStore(slots, "prefs", "t").Get("due"), "99");
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(slots->writes, writes + 1) << "nothing new, nothing written";
  store.Set("a", "1");
  EXPECT_EQ(slots->writes, writes + 1) << "an unchanged value is not written again";
}

TEST(SlotStoreTest, ARefusedWriteIsToldKeptInMemoryAndCompletedLater) {
  auto slots = std::make_shared<FakeSlots>();
  SlotStore store(slots, "prefs", "t");
  store.Set("a", "1");
  // Refusal starts only after "a" is stored, so there is an old text that the failed write could
  // damage.
  slots->refuse = true;
  LogCapture log;
  store.Set("coins", "500");
  EXPECT_EQ(store.Get("coins"), "500");
  EXPECT_TRUE(store.HasUnsavedChanges());
  EXPECT_NE(store.LastWriteProblem().find("could not be written"), std::string::npos)
      << store.LastWriteProblem();
  EXPECT_TRUE(log.Contains(store.LastWriteProblem(), LogLevel::Warning));
  // Flush tries the pending change again and reports the new refusal; the change stays pending.
  EXPECT_FALSE(store.Flush());
  EXPECT_FALSE(SlotStore(slots, "prefs", "t").HasKey("coins")) << "the old text stays";

  slots->refuse = false;
  // The same call succeeds once the slots accept writes, and it clears the reported problem as
  // well.
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(store.LastWriteProblem(), "");
  EXPECT_EQ(SlotStore(slots, "prefs", "t").Get("coins"), "500");
}

TEST(SlotStoreTest, AnUnreadableTextIsSetAsideAndTheStoreStartsEmpty) {
  auto slots = std::make_shared<FakeSlots>();
  // Valid JSON, but an array where an object of texts is needed.
  slots->texts["prefs"] = "[\"a\", 2]";
  LogCapture log;
  SlotStore store(slots, "prefs", "20260102T030405Z");
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_EQ(store.SetAsideSlot(), "prefs.corrupt-20260102T030405Z");
  EXPECT_EQ(slots->texts["prefs.corrupt-20260102T030405Z"], "[\"a\", 2]");
  EXPECT_NE(store.LastLoadProblem().find("not a JSON object"), std::string::npos) << store.LastLoadProblem();
  EXPECT_NE(store.LastLoadProblem().find("prefs.corrupt-20260102T030405Z"), std::string::npos);
  EXPECT_TRUE(log.Contains(store.LastLoadProblem(), LogLevel::Warning));
  // New contents go to the original slot, and a store opened on it later loads them without
  // trouble.
  store.Set("a", "fresh");
  EXPECT_EQ(SlotStore(slots, "prefs", "t").Get("a"), "fresh");
}

TEST(SlotStoreTest, AnUnreadableTextThatCannotBeSetAsideIsNeverWrittenOver) {
  auto slots = std::make_shared<FakeSlots>();
  slots->texts["prefs"] = "not json";
  // Refuses the copy to the other slot, so the unreadable text exists in one place only.
  slots->refuse = true;
  LogCapture log;
  {
    SlotStore store(slots, "prefs", "t");
    EXPECT_NE(store.LastLoadProblem().find("left untouched"), std::string::npos) << store.LastLoadProblem();
    // Writes would succeed from here on, so the failing Save shows that the store itself holds
    // back to protect the text it could not copy.
    slots->refuse = false;
    store.Set("a", "1");
    EXPECT_EQ(store.Get("a"), "1") << "kept in memory";
    EXPECT_FALSE(store.Save());
  }
  // Checked after the block, because the destructor also writes unsaved changes and must hold back
  // here too.
  EXPECT_EQ(slots->texts["prefs"], "not json");
}

TEST_F(FileStoreTest, RepeatedCorruptionKeepsEveryCopy) {
  WriteFile(StoreFile(), "first broken");
  // Opening the store moves the first broken file away, which frees the path for the second. The
  // two copies need different names, or the later one would replace the earlier.
  FileStore first(_dir.path);
  WriteFile(StoreFile(), "second broken");
  FileStore second(_dir.path);
  const auto aside = FilesStartingWith(_dir.path, "prefs.json.corrupt-");
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_NE(ReadFile(aside[0]), ReadFile(aside[1]));
}

TEST_F(FileStoreTest, StoreFileThatCannotBeReadIsNeverOverwritten) {
  fs::create_directory(StoreFile());  // something that is not a file sits at the store's path
  LogCapture log;
  FileStore store(_dir.path);
  EXPECT_NE(store.LastLoadProblem().find("not a regular file"), std::string::npos);
  EXPECT_TRUE(log.Contains(StoreFile().string(), LogLevel::Warning));
  store.Set("k", "v");
  // The store still works in memory, so the game can run on although none of this reaches the
  // disk.
  EXPECT_EQ(store.Get("k"), "v");
  EXPECT_FALSE(store.Save());
  // These words differ from those of a failed write: the store declines to write because it could
  // not read what is there.
  EXPECT_TRUE(log.Contains("is not written", LogLevel::Warning));
  EXPECT_TRUE(fs::is_directory(StoreFile()));
}

// --- The current store ---

TEST(KeyValueStoreCurrent, DefaultsToMemoryAndCanBeReplaced) {
  // The current store is shared by the whole process, so the test first puts it in a known state,
  // whatever ran before.
  KeyValueStore::SetCurrent(nullptr);
  const auto initial = KeyValueStore::Current();
  ASSERT_NE(dynamic_cast<MemoryStore*>(initial.get()), nullptr);
  // A mark to recognise this store by: "k" must be missing from the file store and from the memory
  // store that comes after it.
  initial->Set("k", "v");

  BrixelTest::TempFolder dir{"brixel-store"};
  auto file = std::make_shared<FileStore>(dir.path);
  KeyValueStore::SetCurrent(file);
  EXPECT_EQ(KeyValueStore::Current(), file);
  EXPECT_FALSE(KeyValueStore::Current()->HasKey("k"));

  // Clearing puts back an empty memory store, not the old one.
  KeyValueStore::SetCurrent(nullptr);
  ASSERT_NE(dynamic_cast<MemoryStore*>(KeyValueStore::Current().get()), nullptr);
  EXPECT_FALSE(KeyValueStore::Current()->HasKey("k"));
}

// --- The user data directory ---

// Sets or clears environment variables for one test and restores them afterwards.
class ScopedEnv {
 public:
  // Takes no value to mean unset, as opposed to set but empty. The old value is copied into a
  // string before the change, because the pointer from getenv may not survive it.
  void Set(const char* name, std::optional<std::string> value) {
    const char* old = std::getenv(name);
    _saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    Apply(name, value);
  }
  ~ScopedEnv() {
    // Goes backwards so that the oldest value wins when a variable was set twice. If HOME was /a
    // and became /b and then /c, the saved values are /a and /b, and undoing them gives /b, then
    // /a.
    for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) Apply(it->first.c_str(), it->second);
  }

 private:
  static void Apply(const char* name, const std::optional<std::string>& value) {
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

TEST(UserDataDirectory, FollowsTheOrderOfPrecedence) {
  struct Case {
    const char* name;
    // Empty means that no override is given.
    std::string override;
    std::optional<std::string> dataDir, xdg, home;
    fs::path expected;
  };
  // Each row drops the winner of an earlier one. The override and BRIXEL_DATA_DIR are used as they
  // stand, while XDG_DATA_HOME gets "brixel" appended and HOME gets ".local/share/brixel".
  const Case cases[] = {
      {"override first", "/opt/o", "/d", "/x", "/h", "/opt/o"},
      {"then BRIXEL_DATA_DIR", "", "/d", "/x", "/h", "/d"},
      {"then XDG_DATA_HOME", "", std::nullopt, "/x", "/h", "/x/brixel"},
      {"empty counts as unset", "", "", "", "/h", "/h/.local/share/brixel"},
      {"relative XDG_DATA_HOME is ignored", "", std::nullopt, "rel/x", "/h", "/h/.local/share/brixel"},
      {"then HOME", "", std::nullopt, std::nullopt, "/h", "/h/.local/share/brixel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so the variables are back to their old values before the next one
    // begins.
    ScopedEnv env;
    env.Set("BRIXEL_DATA_DIR", c.dataDir);
    env.Set("XDG_DATA_HOME", c.xdg);
    env.Set("HOME", c.home);
    SetUserDataDirectoryOverride(c.override);
    EXPECT_EQ(UserDataDirectory(), c.expected);
  }
  // The override is not an environment variable, so ScopedEnv does not restore it; left in place
  // it would decide the directory for later tests.
  SetUserDataDirectoryOverride({});
}

TEST(UserDataDirectory, IsNotCreatedUntilTheStoreWrites) {
  BrixelTest::TempFolder dir{"brixel-store"};
  ScopedEnv env;
  env.Set("BRIXEL_DATA_DIR", (dir.path / "data").string());
  // Asking for the path only computes it. Neither this call nor opening the store makes the
  // folder; the first Set does.
  const fs::path data = UserDataDirectory();
  EXPECT_FALSE(fs::exists(data));
  FileStore store(data);
  store.Set("k", "v");
  EXPECT_TRUE(fs::exists(data / "prefs.json"));
}

}  // namespace
}  // namespace Brixel::Engine
