// SPDX-License-Identifier: GPL-3.0-or-later
// MD5 through OpenSSL's EVP interface; the digest method is fetched once, not per call.
#include "directory/station_key.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "text/cp932.h"

namespace tavimo {
namespace {

const EVP_MD* Md5() {
  static const EVP_MD* md5 = [] {
    EVP_MD* fetched = EVP_MD_fetch(nullptr, "MD5", nullptr);
    if (fetched == nullptr) throw std::runtime_error("MD5 is not available from OpenSSL");
    return fetched;
  }();
  return md5;
}

}  // namespace

void StationKeyInto(std::string& key, std::string_view srv, std::string_view prt,
                    std::string_view mnt) {
  // The digest input goes through `key` too, which the hex digits then replace.
  key.clear();
  key.append(srv).append(":").append(prt).append(mnt);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(key.data(), key.size(), digest, &length, Md5(), nullptr) != 1)
    throw std::runtime_error("EVP_Digest failed");

  static constexpr char kHex[] = "0123456789abcdef";
  key.resize(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    key[2 * i] = kHex[digest[i] >> 4];
    key[2 * i + 1] = kHex[digest[i] & 0x0F];
  }
}

std::string StationKey(std::string_view srv, std::string_view prt, std::string_view mnt) {
  std::string key;
  StationKeyInto(key, srv, prt, mnt);
  return key;
}

TStreamKind StreamKind(std::string_view type) {
  if (FindText(type, "ogg") != std::string_view::npos) return TStreamKind::Ogg;
  if (FindText(type, "mpeg") != std::string_view::npos) return TStreamKind::MP3;
  if (FindText(type, "aac") != std::string_view::npos) return TStreamKind::AAC;
  return TStreamKind::None;
}

}  // namespace tavimo
