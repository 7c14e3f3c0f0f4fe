#pragma once

// The maker's addresses, set when the program is built (CMake cache variables
// PMDS_WEBSITE_ADDRESS and PMDS_SUPPORT_MAIL_ADDRESS).
inline constexpr char WebSiteAddress[] = PMDS_WEBSITE_ADDRESS;  // scheme and host, no slash
inline constexpr char SupportMailAddress[] = PMDS_SUPPORT_MAIL_ADDRESS;

inline constexpr char kProgramTitle[] = "Pelimond Screen Shot";
inline constexpr char kAboutVersion[] = "2.01";
inline constexpr char kMailtoPrefix[] = "mailto:";
inline constexpr char kHelpFileName[] = "Pelimond Screen Shot.chm";
