#pragma once
// The rollback journal of a save that writes over the list itself: the bytes that the list
// held, on the disk before the first byte goes over them, so that a start after a kill or a
// power cut finds the old list or the new one, never a torn one.

#include <cstdint>
#include <functional>
#include <string>

#include "os/file.h"

namespace lv {

// What a save is about to write over the list: its size and hash.
struct Planned {
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
};

class Journal {
public:
    // Writes and syncs the journal of a save that is about to write plan()'s bytes over list
    // (at path, held open for update), whose bytes from its start are oldSize of hash oldHash:
    // beside the list where its folder takes a new file, as private as the list; else in the
    // user's state folder. plan runs while the old bytes go to the disk. Raises a FileError
    // naming shown where neither place takes it, or the list's bytes are not those: then
    // nothing may be written over the list.
    static Journal Begin(const std::string& path, os::File& list, std::uint64_t oldSize,
                         std::uint64_t oldHash, const std::function<Planned()>& plan,
                         const std::string& shown);
    Journal(Journal&& other) noexcept
        : m_path(std::move(other.m_path)), m_oldAt(other.m_oldAt), m_oldSize(other.m_oldSize) {
        other.m_path.clear();
    }
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    Journal& operator=(Journal&&) = delete;
    // One that is not ended stays on the disk for the next start.
    ~Journal() = default;

    // Writes the old bytes back over list, cut and synced; whether all of it went.
    bool PutBack(os::File& list) const noexcept;
    // The list is whole again, new or old, and on the disk: the journal goes.
    void End() noexcept;

private:
    Journal(std::string path, std::uint64_t oldAt, std::uint64_t oldSize)
        : m_path(std::move(path)), m_oldAt(oldAt), m_oldSize(oldSize) {}
    std::string m_path;
    std::uint64_t m_oldAt;  // where the old bytes begin in it
    std::uint64_t m_oldSize;
};

// Whether a journal of the list at path may be on the disk: a cheap look, before the list is
// held to settle it.
bool JournalMayExist(const std::string& path);

// A journal of the list at path means a save that was cut short. Where the list, held open
// for update in list, is neither the old list nor the new one, the old bytes go back, synced;
// then the journal goes, as does one that was itself cut short, before anything went over the
// list. Returns whether the old bytes went back. Raises a FileError naming shown where they
// cannot: the journal stays for the next try. Leaves list at its start.
bool SettleJournal(const std::string& path, os::File& list, const std::string& shown);

// As SettleJournal for a list that may only be read: a journal goes where the list is whole;
// else a FileError, and it stays.
void SettleJournalReadOnly(const std::string& path, os::File& list, const std::string& shown);

}  // namespace lv
