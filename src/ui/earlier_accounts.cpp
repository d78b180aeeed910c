#include "ui/earlier_accounts.h"

#include "store/merge/text_version.h"

namespace lv {

bool WouldLose(const EntryList& list, const EarlierAccount& account) {
    const TextVersion now = VersionOf(list, account.text);
    return now.rows > 0 && (now.userName != account.userName || now.password != account.password);
}

std::vector<std::string> AddressesLosingAnAccount(const EntryList& list,
                                                  const std::vector<EarlierAccount>& accounts) {
    std::vector<std::string> addresses;
    for (const EarlierAccount& account : accounts) {
        // The accounts are in row order: those of one address stand together.
        if (WouldLose(list, account) && (addresses.empty() || addresses.back() != account.text)) {
            addresses.push_back(account.text);
        }
    }
    return addresses;
}

}  // namespace lv
