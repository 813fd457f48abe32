// The preference stores, the current-store slot and the user data directory.
#include "platform/store/KeyValueStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "base/PrintableText.h"
#include "platform/crypto/Crypto.h"
#include "platform/engine/Log.h"

namespace Brixel::Engine {
namespace {

namespace fs = std::filesystem;
using Brixel::Engine::PrintableText;
using Brixel::Engine::QuotedText;

// Keeps text preferences in memory and saves them whole, as one JSON object, to a file or a text
// slot. Set goes through Assign, which rejects text that is not UTF-8 before anything changes and
// marks the store dirty only on a real change; Changed then follows, which in FileStore writes at
// once. SetDeferred leaves the writing to a later change, Flush, Save or the destructor. Contents
// that cannot be parsed are kept under a .corrupt- name and the store starts empty; if that fails,
// _writable turns false and the original is not overwritten. The current store and the user data
// directory are also found here.
void RequireUtf8(std::string_view key, std::string_view value) {
  if (!Crypto::IsValidUtf8(key)) throw std::invalid_argument("preference store: a key is not valid UTF-8");
  if (!Crypto::IsValidUtf8(value))
    throw std::invalid_argument("preference store: the value of \"" + std::string(key) +
                                "\" is not valid UTF-8");
}

// Never destroyed: a store torn down during static destruction could log through a log already gone.
// The application releases its store with SetCurrent(nullptr) when it quits.
std::shared_ptr<KeyValueStore>& CurrentSlot() {
  // Filled from the start, so Current has a store to return before the first SetCurrent.
  static auto* store = new std::shared_ptr<KeyValueStore>(std::make_shared<MemoryStore>());
  return *store;
}

fs::path& DataDirectoryOverride() {
  static fs::path path;
  return path;
}

std::string ErrnoText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the player's notice does not need that.
// They quote what was read, which may be anything, so that part is escaped and kept short.
std::string JsonProblem(const std::exception& e) {
  std::string text = e.what();
  if (!text.empty() && text.front() == '[') {
    const auto end = text.find("] ");
    if (end != std::string::npos) text.erase(0, end + 2);
  }
  return PrintableText(text, 200);
}

std::string UtcTimestamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &utc);
  return buffer;
}

bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    // A write may take fewer bytes than asked, so the pointer and the count move on by what was
    // taken until nothing is left.
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// The warning for members a read left out; empty when there were none.
std::string SkippedWarning(const std::string& store, const FileStore::Contents& contents) {
  if (contents.skipped.empty()) return {};
  return store + ": skipped what is not text, as a later version may write it: " + contents.skipped +
         "; the rest is read";
}

// Makes the rename itself durable; a failure here loses nothing that the rename did not already settle.
// True when a sync was asked for.
bool SyncDirectory(const fs::path& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  ::fsync(fd);
  ::close(fd);
  return true;
}

}  // namespace

std::shared_ptr<KeyValueStore> KeyValueStore::Current() {
  return CurrentSlot();
}

void KeyValueStore::SetCurrent(std::shared_ptr<KeyValueStore> store) {
  // Null is turned into an empty MemoryStore, so callers of Current need no null test. If this
  // drops the last reference to a file or slot store, its destructor writes what is still dirty.
  CurrentSlot() = store ? std::move(store) : std::make_shared<MemoryStore>();
}

// --- EntriesStore ---

bool EntriesStore::Assign(std::string_view key, std::string_view value) {
  RequireUtf8(key, value);
  const auto it = _entries.find(key);
  // Setting an equal value neither marks the store dirty nor causes a write: "5" over "5" leaves
  // the file alone.
  if (it != _entries.end() && it->second == value) return false;
  _entries.insert_or_assign(std::string(key), std::string(value));
  _dirty = true;
  return true;
}

void EntriesStore::Set(std::string_view key, std::string_view value) {
  if (Assign(key, value)) Changed();
}

void EntriesStore::SetDeferred(std::string_view key, std::string_view value) {
  // The change only marks the store dirty. A later Set of another key saves it as well, since a
  // write holds the whole map.
  Assign(key, value);
}

std::optional<std::string> EntriesStore::Get(std::string_view key) const {
  const auto it = _entries.find(key);
  if (it == _entries.end()) return std::nullopt;
  return it->second;
}

bool EntriesStore::HasKey(std::string_view key) const {
  return _entries.find(key) != _entries.end();
}

void EntriesStore::DeleteKey(std::string_view key) {
  const auto it = _entries.find(key);
  // Deleting an absent key changes nothing, so nothing is written.
  if (it == _entries.end()) return;
  _entries.erase(it);
  _dirty = true;
  Changed();
}

void EntriesStore::DeleteAll() {
  if (_entries.empty()) return;
  _entries.clear();
  _dirty = true;
  Changed();
}

std::vector<std::string> EntriesStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(_entries.size());
  for (const auto& [key, value] : _entries) keys.push_back(key);
  return keys;
}

void MemoryStore::SetAside(const std::string& problem) {
  _entries.clear();
  _dirty = false;
  // Only the memory and the message change here; FileStore and SlotStore also keep the unreadable
  // text under another name.
  _lastLoadProblem = "Saved progress could not be read: " + problem + ". The preferences start empty.";
  Log::Warning(_lastLoadProblem);
}

const std::string& KeyValueStore::LastLoadProblem() const {
  static const std::string none;
  return none;
}

const std::string& KeyValueStore::LastWriteProblem() const {
  // The qualified call reaches the base version even in a store that overrides LastLoadProblem, so
  // a load message is not returned as a write problem.
  return KeyValueStore::LastLoadProblem();
}

// --- FileStore ---

FileStore::FileStore(fs::path directory, const std::string& fileName)
    : _directory(std::move(directory)), _path(_directory / fileName) {
  Load();
  // A folder that cannot be written is told at once, before the first change is lost.
  std::error_code ec;
  // A folder that does not exist yet is no problem, since Write creates it. _writable stays true
  // here, so later changes still try to write, and the first success clears the message.
  if (_writable && fs::is_directory(_directory, ec) && ::access(_directory.c_str(), W_OK) != 0) {
    _lastWriteProblem = "Preference store " + _path.string() + " cannot be written: the folder " +
                        _directory.string() + " is not writable (" + ErrnoText(errno) +
                        "), so preferences are kept in memory only";
    Log::Warning(_lastWriteProblem);
  }
}

FileStore::~FileStore() {
  // Dirty entries here come from SetDeferred or from a write that failed; this is their last
  // chance to be saved.
  if (!_dirty || !_writable) return;
  try {
    Write(/*syncFolder=*/true);
  } catch (...) {
    // A destructor must not throw; Write has already logged what it could.
  }
}

void FileStore::Load() {
  std::error_code ec;

  // Temporary files left by an interrupted write never hold anything the real file needs.
  const std::string temporaryPrefix = _path.filename().string() + ".tmp-";
  for (fs::directory_iterator it(_directory, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().starts_with(temporaryPrefix)) {
      std::error_code removeError;
      fs::remove(it->path(), removeError);
    }
  }

  // The folder scan may have left an error, for one when the folder does not exist yet.
  ec.clear();
  const fs::file_status status = fs::status(_path, ec);
  // A missing file is an ordinary first start with empty preferences, so it is told apart before
  // ec counts as a failure.
  if (status.type() == fs::file_type::not_found) return;
  if (ec || status.type() != fs::file_type::regular) {
    _lastLoadProblem = "Preference store " + _path.string() + " could not be read: " +
                       (ec ? ec.message() : std::string("it is not a regular file")) +
                       ". Preferences are kept in memory only until this is fixed.";
    // Without this, the rename in Write would put a new file over whatever could not be examined
    // or read.
    _writable = false;
    Log::Warning(_lastLoadProblem);
    return;
  }

  // Looked at before it is read, so that a huge file costs no memory.
  if (const auto size = fs::file_size(_path, ec); !ec && size > kMaxFileBytes) {
    SetAside("it is " + std::to_string(size) + " bytes, more than a store file ever holds");
    return;
  }

  std::ifstream in(_path, std::ios::binary);
  std::ostringstream content;
  // An empty file is no read error: it reaches ParseContents as empty text, fails to parse and is
  // set aside.
  if (in.is_open()) content << in.rdbuf();
  if (!in.is_open() || in.bad()) {
    _lastLoadProblem = "Preference store " + _path.string() + " could not be read: " + ErrnoText(errno) +
                       ". Preferences are kept in memory only until this is fixed.";
    // The contents may be good even though they could not be read, so the file is not renamed as a
    // corrupt one would be; only writing is switched off.
    _writable = false;
    Log::Warning(_lastLoadProblem);
    return;
  }

  Contents parsed = ParseContents(content.str());
  if (!parsed.problem.empty()) {
    SetAside(parsed.problem);
    return;
  }
  if (const std::string warning = SkippedWarning("Preference store " + _path.string(), parsed);
      !warning.empty())
    Log::Warning(warning);
  // _dirty stays false, so loading alone does not rewrite the file, and skipped members remain in
  // it until the first write.
  _entries = std::move(parsed.entries);
}

// Reports trouble in problem instead of throwing, worded to follow "could not be read: ", so that
// FileStore and SlotStore can each put their own name before it.
FileStore::Contents FileStore::ParseContents(std::string_view text) {
  Contents result;
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    result.problem = "it is not valid JSON (" + JsonProblem(e) + ")";
    return result;
  }
  // Valid JSON of another kind is refused too: [1, 2] gives "found array".
  if (!document.is_object()) {
    result.problem = std::string("it is not a JSON object (found ") + document.type_name() + ")";
    return result;
  }
  constexpr int kNamed = 5;  // skipped members named in the warning; the others are counted
  int skipped = 0;
  for (const auto& [key, value] : document.items()) {
    if (!value.is_string()) {
      if (skipped < kNamed)
        result.skipped += (skipped ? ", " : "") + QuotedText(key, 60) + " (" + value.type_name() + ")";
      ++skipped;
      continue;
    }
    result.entries.emplace(key, value.get<std::string>());
  }
  // With 7 skipped members, five are named and the text ends in " and 2 more".
  if (skipped > kNamed) result.skipped += " and " + std::to_string(skipped - kNamed) + " more";
  return result;
}

std::string FileStore::ContentsText(const std::map<std::string, std::string, std::less<>>& entries) {
  // Starts as an object so that an empty store is written as {}. A default value would be written
  // as null, which ParseContents refuses.
  nlohmann::json document = nlohmann::json::object();
  for (const auto& [key, value] : entries) document[key] = value;
  return document.dump(2) + "\n";
}

void FileStore::SetAside(const std::string& problem) {
  _entries.clear();
  // Keeps the destructor from writing an empty store only because loading failed.
  _dirty = false;
  const std::string base = _path.string() + ".corrupt-" + UtcTimestamp();
  fs::path aside = base;
  std::error_code ec;
  // Two failures within one second share a timestamp, and the rename would replace the earlier
  // copy. The names tried are the base, then base-2, base-3 and so on.
  for (int n = 2; fs::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
  fs::rename(_path, aside, ec);
  if (ec) {
    _lastLoadProblem = "Preference store " + _path.string() + " could not be read: " + problem +
                       ". It could not be set aside (" + ec.message() +
                       "), so it is left untouched and preferences are kept in memory only.";
    _writable = false;
  } else {
    // The rename has freed the store's path and _writable is still true, so the next change
    // creates a new file there.
    _setAsidePath = aside;
    _lastLoadProblem = "Preference store " + _path.string() + " could not be read: " + problem +
                       ". It was kept as " + aside.string() + " and the preferences start empty.";
  }
  Log::Warning(_lastLoadProblem);
}

// Writes a temporary file, syncs it and renames it over the store file, so an interruption leaves
// either the old file or the new one, whole. A failure before the rename returns false with _dirty
// still set, so a later Flush tries again.
bool FileStore::Write(bool syncFolder) {
  if (!_writable) return false;
  const auto fail = [this](const std::string& reason) {
    _lastWriteProblem = "Preference store " + _path.string() + " could not be written: " + reason;
    Log::Warning(_lastWriteProblem);
    return false;
  };

  std::error_code ec;
  fs::create_directories(_directory, ec);
  if (ec) return fail("cannot create the folder " + _directory.string() + " (" + ec.message() + ")");

  const std::string content = ContentsText(_entries);

  // Placed in the store's own folder because a rename replaces a file in one step only within a
  // file system. mkstemp fills in the X characters in place, hence the writable, null-terminated
  // copy.
  std::string temporary = (_directory / (_path.filename().string() + ".tmp-XXXXXX")).string();
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return fail("cannot create a temporary file (" + ErrnoText(errno) + ")");
  temporary = name.data();

  const auto abandon = [&](const std::string& what) {
    // The reason is built before unlink, which could overwrite errno.
    const std::string reason = what + " " + temporary + " (" + ErrnoText(errno) + ")";
    ::unlink(temporary.c_str());
    return fail(reason);
  };
  if (!WriteAll(fd, content)) {
    ::close(fd);
    return abandon("cannot write");
  }
  ++_syncCount;
  // Synced before the rename; otherwise a power loss could leave the new name pointing at data
  // that never reached the disk.
  if (::fsync(fd) != 0) {
    ::close(fd);
    return abandon("cannot sync");
  }
  if (::close(fd) != 0) return abandon("cannot close");

  // When the hook returns false, the temporary file stays behind and no problem is recorded, as
  // after an interrupted write. The next Load removes it.
  if (_beforeRename && !_beforeRename(fs::path(temporary))) return false;

  if (::rename(temporary.c_str(), _path.c_str()) != 0) return abandon("cannot rename over the store file");
  if (syncFolder && SyncDirectory(_directory)) ++_syncCount;
  _lastWriteProblem.clear();
  _dirty = false;
  _durablePending = false;
  return true;
}

void FileStore::Changed() {
  // Set before writing, so that if the write fails, a later Flush still syncs the folder for this
  // change.
  _durablePending = true;
  Write(/*syncFolder=*/true);
}

bool FileStore::Flush() {
  // Having nothing to write counts as success, even when the file is not writable.
  if (!_dirty) return true;
  if (!_writable) return false;
  // Changes made only through SetDeferred skip the folder sync. After a power loss the older file
  // may then be back, but whole.
  return Write(/*syncFolder=*/_durablePending);
}

bool FileStore::Save() {
  // Forces a write even when nothing has changed, so an empty store gets its file too.
  _dirty = true;
  _durablePending = true;
  if (!_writable) {
    Log::Warning("Preference store " + _path.string() +
                 " is not written, to keep the file that could not be read");
    return false;
  }
  return Write(/*syncFolder=*/true);
}

// --- SlotStore ---

SlotStore::SlotStore(std::shared_ptr<TextSlots> slots, std::string slot, std::string timestamp)
    : _slots(std::move(slots)), _slot(std::move(slot)), _timestamp(std::move(timestamp)) {
  const std::optional<std::string> text = _slots->Read(_slot);
  // A slot without text is a new start, not a problem. Text that is there meets the same size
  // limit and parser as a store file.
  if (!text) return;
  if (text->size() > FileStore::kMaxFileBytes) {
    SetAside("it is " + std::to_string(text->size()) + " bytes, more than a store ever holds");
    return;
  }
  FileStore::Contents parsed = FileStore::ParseContents(*text);
  if (!parsed.problem.empty()) {
    SetAside(parsed.problem);
    return;
  }
  if (const std::string warning = SkippedWarning("Saved progress \"" + _slot + "\"", parsed);
      !warning.empty())
    Log::Warning(warning);
  _entries = std::move(parsed.entries);
}

void SlotStore::SetAside(const std::string& problem) {
  _entries.clear();
  _dirty = false;
  const std::string aside = _slot + ".corrupt-" + _timestamp;
  const std::optional<std::string> text = _slots->Read(_slot);
  // The text is copied, not moved, so the slot keeps it until the first write replaces it. The
  // store stays writable only once the copy has been accepted.
  if (text && _slots->Write(aside, *text)) {
    _setAsideSlot = aside;
    _lastLoadProblem = "Saved progress \"" + _slot + "\" could not be read: " + problem +
                       ". It was kept as \"" + aside + "\" and the preferences start empty.";
  } else {
    _writable = false;
    _lastLoadProblem =
        "Saved progress \"" + _slot + "\" could not be read: " + problem +
        ". It could not be set aside, so it is left untouched and preferences are kept in memory "
        "only.";
  }
  Log::Warning(_lastLoadProblem);
}

SlotStore::~SlotStore() {
  if (_dirty && _writable) Write();
}

bool SlotStore::Write() {
  if (!_writable) return false;
  // When the storage refuses, _dirty stays set, so Flush or the destructor tries again.
  if (!_slots->Write(_slot, FileStore::ContentsText(_entries))) {
    _lastWriteProblem =
        "Saved progress \"" + _slot + "\" could not be written: the storage refused it (it may be full)";
    Log::Warning(_lastWriteProblem);
    return false;
  }
  _lastWriteProblem.clear();
  _dirty = false;
  return true;
}

bool SlotStore::Flush() {
  return !_dirty || Write();
}

bool SlotStore::Save() {
  // Makes a refused save count as unsaved, so that a later Flush does not report success without
  // writing.
  _dirty = true;
  return Write();
}

// --- User data directory ---

void SetUserDataDirectoryOverride(fs::path directory) {
  DataDirectoryOverride() = std::move(directory);
}

fs::path UserDataDirectory() {
  // The override and BRIXEL_DATA_DIR are used as they stand, while the other sources get a
  // subfolder: XDG_DATA_HOME=/data gives /data/brixel, and HOME=/home/player gives
  // /home/player/.local/share/brixel. The path is only worked out here, not created.
  if (!DataDirectoryOverride().empty()) return DataDirectoryOverride();
  const auto variable = [](const char* name) -> std::string {
    const char* value = std::getenv(name);
    // An unset variable and an empty one are treated alike, so both fall through to the next
    // source.
    return value ? std::string(value) : std::string();
  };
  if (const std::string dir = variable("BRIXEL_DATA_DIR"); !dir.empty()) return fs::path(dir);
  // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  if (const std::string xdg = variable("XDG_DATA_HOME"); !xdg.empty() && fs::path(xdg).is_absolute())
    return fs::path(xdg) / "brixel";
  std::string home = variable("HOME");
  if (home.empty()) {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    // A user without an entry also returns 0 but leaves found null, so both are tested. pw_dir
    // points into buffer and is copied to home before buffer goes away.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
      home = found->pw_dir;
  }
  if (home.empty())
    throw std::runtime_error("no user data directory: set BRIXEL_DATA_DIR or HOME, or pass a data directory");
  return fs::path(home) / ".local" / "share" / "brixel";
}

}  // namespace Brixel::Engine
