#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Data/TextMap.h"
#include "Scripts/Main/AppSettings.h"
#include "Scripts/Main/Singleton.h"

// Signs the parameters of requests to the API server. Main thread only.
class DictortyDeal : public Singleton<DictortyDeal> {
 public:
  // Gives the caller's pairs sorted by key, with the signature as "sign". The app key is signed but
  // never sent. Throws when `list` holds the key "key".
  std::shared_ptr<TextMap> AdapterParamsSignature(const TextMap& list);

  // Sorts the map that was last returned, by UTF-16 code unit. Throws before the first signing.
  void MapSort();

 private:
  template <class Item>
  static void Swap(std::vector<Item>& list, size_t index1, size_t index2) {
    std::swap(list[index1], list[index2]);
  }

  const std::string& key = AppSettings::Current().appKey;
  std::shared_ptr<TextMap> m_list;
};

extern template class Singleton<DictortyDeal>;
