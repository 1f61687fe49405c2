/*
 * Derives an instance name from the data folder, asks the shell to claim it, and translates the
 * answer into "go on" (no value) or an exit code. The folder has to be known first, as its path is
 * what tells instances apart.
 */
#include "app/single_instance.h"

#include <cstdint>
#include <cstdio>

#include "app/run.h"

namespace querrin {
namespace {

constexpr int kBroughtForwardExitCode = 0;

// Each byte is mixed in before the multiplication, which wraps modulo 2^64 as unsigned arithmetic
// does. Reading bytes as unsigned char keeps those above 127 from being sign-extended into the
// upper bits.
std::uint64_t fnv1a64(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char byte : text) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

std::string instance_id_for(const std::string& app_identifier, const std::string& data_folder) {
  // Sixteen digits and the terminating null; the zero padding keeps the length fixed even for a
  // small hash.
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx",
                static_cast<unsigned long long>(fnv1a64(data_folder)));
  return app_identifier + ".profile_" + digits;
}

std::optional<int> claim_own_instance(Shell& shell, const std::string& app_identifier,
                                      std::function<void()> on_later_start) {
  const std::string unchecked = "Running without the one-instance check: ";
  // Without its data folder the web view cannot run at all: one line says why, and the start ends.
  auto folder = shell.data_folder(app_identifier);
  if (!folder) {
    shell.print_err(folder.error());
    return kStartupFailureExitCode;
  }
  auto claim = shell.claim_instance(instance_id_for(app_identifier, folder.value()),
                                    std::move(on_later_start));
  // A claim that could not be made is not fatal: the reason is printed and the start goes on.
  if (!claim) {
    shell.print_out(unchecked + claim.error());
    return std::nullopt;
  }
  const std::string already = "Querrin already runs on the data folder " + folder.value();
  switch (claim.value()) {
    case InstanceClaim::Claimed:
      return std::nullopt;
    case InstanceClaim::BroughtForward:
      shell.print_out(already + ": brought its window forward");
      return kBroughtForwardExitCode;
    case InstanceClaim::HeldButSilent:
      shell.print_err(already + ", but it did not answer the request to come forward");
      return kStartupFailureExitCode;
  }
  // Reached only when the claim holds none of the three values above; the start then goes on.
  return std::nullopt;
}

}  // namespace querrin
