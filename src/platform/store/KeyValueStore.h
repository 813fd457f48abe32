// The platform's persistent key/value preference store of text values: in memory, or a JSON file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Brixel::Engine {

// Keys and values are UTF-8 text; Set throws std::invalid_argument for anything else, so every store can
// hold what any other store holds. All calls come from the main thread; nothing is locked.
class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  virtual void Set(std::string_view key, std::string_view value) = 0;
  virtual std::optional<std::string> Get(std::string_view key) const = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  // Writes the contents to permanent storage now. False when that failed (the failure is logged).
  virtual bool Save() = 0;

  // Set, for a value whose loss costs little because it is written again soon (the lives countdown's due
  // moment, every second): a store with a file keeps it in memory until its next write, a Flush or a Save,
  // or until the store is released. Other stores just Set it.
  virtual void SetDeferred(std::string_view key, std::string_view value) { Set(key, value); }
  // Writes what is newer in memory than in permanent storage (deferred values, and changes whose write
  // failed); nothing when there is nothing. False when that write failed.
  virtual bool Flush() { return true; }
  // Empty when the store's permanent contents were read cleanly (or there were none); otherwise a sentence
  // for the player's notice. Stores in memory never have one.
  virtual const std::string& LastLoadProblem() const;
  // Why the last write failed, as logged; empty when none has failed or the last one succeeded.
  virtual const std::string& LastWriteProblem() const;
  // The keys of every entry.
  virtual std::vector<std::string> Keys() const = 0;
  // For contents that read cleanly but are not this game's to read (written with another encryption key):
  // they are kept aside as an unreadable file is, the store starts empty (or, when they cannot be kept
  // aside, works in memory only), and LastLoadProblem says so with `problem`.
  virtual void SetAside(const std::string& problem) = 0;

  // The store the game uses: a MemoryStore until the application installs another one.
  static std::shared_ptr<KeyValueStore> Current();
  // Installs a store; null puts back a fresh MemoryStore (and so releases a FileStore, which then writes
  // anything whose write had failed). The slot itself is never destroyed, so call this when quitting.
  static void SetCurrent(std::shared_ptr<KeyValueStore> store);
};

// The entries in memory, and the news of each change, for the stores that keep a whole copy somewhere:
// a change that must last is handed to Changed, a deferred one only marks the entries as unsaved.
class EntriesStore : public KeyValueStore {
 public:
  void Set(std::string_view key, std::string_view value) override;
  std::optional<std::string> Get(std::string_view key) const override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  void SetDeferred(std::string_view key, std::string_view value) override;
  std::vector<std::string> Keys() const override;
  const std::string& LastLoadProblem() const override { return _lastLoadProblem; }
  // Whether the memory contents are newer than the permanent copy (a write failed or waits).
  bool HasUnsavedChanges() const { return _dirty; }

 protected:
  // The entries have just changed (and are marked unsaved); a store with a copy writes it now. Not called
  // for a change that changes nothing.
  virtual void Changed() = 0;

  std::map<std::string, std::string, std::less<>> _entries;
  bool _dirty = false;
  std::string _lastLoadProblem;

 private:
  // Sets the value and marks the entries unsaved; false when the key already has this value.
  bool Assign(std::string_view key, std::string_view value);
};

// Keeps everything in memory; Save has nothing to do. The store of tests and headless runs.
class MemoryStore : public EntriesStore {
 public:
  bool Save() override { return true; }
  // There is nothing to keep: the entries go.
  void SetAside(const std::string& problem) override;

 private:
  void Changed() override { _dirty = false; }
};

// A JSON object of strings in one file, e.g. <user data directory>/prefs.json.
//
// Every change is written to the file at once (the file is small, and the game must not lose a coin
// because it was closed before a Save), except deferred ones, which wait for the next write, a Flush, a Save
// or the store's end; Save writes the whole contents again now, which also completes a write that failed. A
// write goes to a temporary file in the same directory, is flushed and synced, and is then renamed over the
// real file, so an interrupted write leaves the old or the new contents, never a broken file. The folder is
// synced too, so that the rename itself survives a power loss, except when a Flush writes only deferred
// values: losing such a rename loses nothing that matters, and it saves a disk sync.
//
// A file that cannot be parsed (not JSON, or not an object whose values are all strings) is renamed aside to
// "<name>.corrupt-<UTC timestamp>", a warning naming the file and the problem is logged, LastLoadProblem()
// says what happened, and the store starts empty. A file that exists but cannot be read or set aside is
// never written over: the store then works in memory only and its writes fail.
class FileStore : public EntriesStore {
 public:
  static constexpr std::string_view kDefaultFileName = "prefs.json";

  // Called after the temporary file is written and synced and before it is renamed. Returning false
  // stops the write right there, as if the process had died: the temporary file is left behind and the
  // real file keeps its old contents. For tests.
  using BeforeRenameHook = std::function<bool(const std::filesystem::path& temporaryFile)>;

  // Loads the file if it exists; the directory is created on the first write.
  explicit FileStore(std::filesystem::path directory,
                     const std::string& fileName = std::string(kDefaultFileName));
  // Makes one last attempt to write contents whose earlier write failed.
  ~FileStore() override;
  FileStore(const FileStore&) = delete;
  FileStore& operator=(const FileStore&) = delete;

  bool Save() override;
  bool Flush() override;

  const std::filesystem::path& FilePath() const { return _path; }
  // The disk syncs (fsync of the file or of its folder) this store has asked for: what its writes cost.
  int SyncCount() const { return _syncCount; }
  // Renames the file aside as one that cannot be parsed is.
  void SetAside(const std::string& problem) override;
  // Where an unreadable file was set aside; empty when none was.
  const std::filesystem::path& SetAsidePath() const { return _setAsidePath; }
  // Also set from the start when the folder cannot be written.
  const std::string& LastWriteProblem() const override { return _lastWriteProblem; }

  void SetBeforeRenameHook(BeforeRenameHook hook) { _beforeRename = std::move(hook); }

  // A store file is a few kilobytes; one beyond this is not ours and is set aside unread.
  static constexpr std::size_t kMaxFileBytes = 16 << 20;
  // What a file's text holds: its entries, or (problem not empty) why it is no store file, as in
  // "it is not valid JSON (...)". The reading Load does, apart from the file itself. A member whose value is
  // not text (as a later version might write) is left out and named in `skipped`, for a warning; the rest
  // is read.
  struct Contents {
    std::map<std::string, std::string, std::less<>> entries;
    std::string problem;
    std::string skipped;
  };
  static Contents ParseContents(std::string_view text);
  // The text of a store file holding these entries.
  static std::string ContentsText(const std::map<std::string, std::string, std::less<>>& entries);

 private:
  void Load();
  bool Write(bool syncFolder);
  void Changed() override;

  std::filesystem::path _directory;
  std::filesystem::path _path;
  std::string _lastWriteProblem;
  std::filesystem::path _setAsidePath;
  BeforeRenameHook _beforeRename;
  // Among the unwritten changes is one that was to be written at once (its write failed).
  bool _durablePending = false;
  bool _writable = true;
  int _syncCount = 0;
};

// Named texts in a storage that outlives the program, such as the browser's localStorage: each read and
// write takes a whole text.
class TextSlots {
 public:
  virtual ~TextSlots() = default;
  virtual std::optional<std::string> Read(const std::string& slot) const = 0;
  // False when the text could not be stored (the storage is full or refused); the old text stays.
  virtual bool Write(const std::string& slot, const std::string& text) = 0;
};

// The store in one slot of a TextSlots, in the text of a store file, so that a saved game moves between the
// desktop's file and the browser unchanged. Changes are written at once, deferred ones at the next write, a
// Flush or a Save. A text that cannot be parsed is copied to the slot "<slot>.corrupt-<UTC timestamp>", the
// problem is logged and told by LastLoadProblem, and the store starts empty; when it cannot be copied, the
// slot is never written over and the store works in memory only.
class SlotStore : public EntriesStore {
 public:
  SlotStore(std::shared_ptr<TextSlots> slots, std::string slot, std::string timestamp);
  ~SlotStore() override;
  SlotStore(const SlotStore&) = delete;
  SlotStore& operator=(const SlotStore&) = delete;

  bool Save() override;
  bool Flush() override;
  const std::string& LastWriteProblem() const override { return _lastWriteProblem; }
  // Copies the slot's text aside as one that cannot be parsed is.
  void SetAside(const std::string& problem) override;
  // The slot an unreadable text was copied to; empty when none was.
  const std::string& SetAsideSlot() const { return _setAsideSlot; }

 private:
  void Changed() override { Write(); }
  bool Write();
  std::shared_ptr<TextSlots> _slots;
  std::string _slot;
  std::string _timestamp;  // of the copies set aside
  std::string _lastWriteProblem;
  std::string _setAsideSlot;
  bool _writable = true;
};

// The folder of the player's data, first found of: the override set by the program (for example from a
// command-line option), $BRIXEL_DATA_DIR, $XDG_DATA_HOME/brixel (absolute paths only),
// $HOME/.local/share/brixel, the password database's home directory + /.local/share/brixel. Empty variables
// count as unset. The folder is created by the FileStore that writes there. Throws std::runtime_error when no
// candidate exists.
std::filesystem::path UserDataDirectory();
// An empty path clears the override.
void SetUserDataDirectoryOverride(std::filesystem::path directory);

}  // namespace Brixel::Engine
