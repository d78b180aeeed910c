#pragma once
// The accounts that the load found under an address with another, as the list stands now: the
// question before a save names only those that the save would lose.

#include <string>
#include <vector>

#include "store/file/store.h"
#include "store/list/entry_list.h"

namespace lv {

// Whether a save of list would lose account: the list still holds its address, with another
// user name or password. One that the user deleted, renamed or gave the same pair is not lost.
bool WouldLose(const EntryList& list, const EarlierAccount& account);

// The addresses, in row order and once each, of the accounts that a save of list would lose.
std::vector<std::string> AddressesLosingAnAccount(const EntryList& list,
                                                  const std::vector<EarlierAccount>& accounts);

}  // namespace lv
