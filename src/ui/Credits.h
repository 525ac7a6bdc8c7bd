#pragma once
// The maker's credit and web page: the same in every language (the language file leaves the
// credit labels alone).

namespace vantor {

inline constexpr char kCredit[] = "© Vantor";
inline constexpr char kWebPage[] = "https://example.org/vantor";
inline constexpr char kLicence[] = "GNU General Public License v3.0 or later (GPL-3.0-or-later)";

} // namespace vantor
