// Permissions and groups bind only a user without privileges. Run as root (as CI does), the tests
// that need them act in a child process that has given up root for an account without
// privileges; run as another user, they act as that user.
#pragma once

#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

struct Account {
  uid_t user;
  gid_t group;
  std::vector<gid_t> otherGroups;
};

constexpr uid_t kNobody = 65534;
// A group no account has as its own, given to `nobody` as a supplementary group.
constexpr gid_t kSharedGroup = 2000;

// The account a test acts as when permissions must bind: nobody (with kSharedGroup beside its
// own group) when the tests run as root, otherwise the user running them.
inline Account UnprivilegedAccount() {
  if (::geteuid() == 0) return {kNobody, kNobody, {kSharedGroup}};
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
  groups.resize(static_cast<std::size_t>(std::max(::getgroups(groups.size(), groups.data()), 0)));
  return {::geteuid(), ::getegid(), groups};
}

// A group of `account` other than its own group: one a file it owns can have while a file it
// creates does not get it. Nothing when it has none.
inline std::optional<gid_t> SecondGroupOf(const Account& account) {
  for (const gid_t group : account.otherGroups)
    if (group != account.group) return group;
  return std::nullopt;
}

// In a child process, before it does the work: becomes `account` when running as root. Plain
// system calls only; false when root could not be given up.
inline bool Become(const Account& account) {
  if (::geteuid() != 0) return true;
  return ::setgroups(account.otherGroups.size(), account.otherGroups.data()) == 0 &&
         ::setgid(account.group) == 0 && ::setuid(account.user) == 0;
}

// Gives `folder`, and everything in it, to `account` when running as root.
inline bool GiveTo(const std::filesystem::path& folder, const Account& account) {
  if (::geteuid() != 0) return true;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (::lchown(entry.path().c_str(), account.user, account.group) != 0) return false;
  return ::chown(folder.c_str(), account.user, account.group) == 0;
}
