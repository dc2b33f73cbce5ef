#include "Scripts/Main/DictoryDeal.h"

#include <stdexcept>

#include "Scripts/Main/Log/DebugCustom.h"
#include "Scripts/Main/MyCrpty.h"

template class Singleton<DictortyDeal>;

std::shared_ptr<TextMap> DictortyDeal::AdapterParamsSignature(const TextMap& list) {
  const std::vector<TextMap::Pair> pairs = list.Pairs();  // `list` may be the map that goes next
  m_list = std::make_shared<TextMap>();
  for (const auto& [name, value] : pairs) m_list->Add(name, value);
  m_list->Add("key", key);
  MapSort();

  // The server rebuilds this very text, so nothing in it is escaped.
  std::string signedText;
  for (const auto& [name, value] : m_list->Pairs()) {
    if (name != "key") signedText += Format("{}={}&", name, value);
  }
  if (!key.empty()) {
    signedText += "key=" + key;
    m_list->Remove("key");
  }

  const std::string signature = MyCrpty::HmacEncrypt(signedText);
  m_list->Set("sign", signature);
  DebugCustom::Log("test123123_Sign???: " + signature);
  return m_list;
}

// A request carries a handful of pairs, for which a bubble sort will do.
void DictortyDeal::MapSort() {
  if (!m_list) throw std::logic_error("nothing has been signed yet");
  std::vector<TextMap::Pair> pairs = m_list->Pairs();
  for (size_t pass = 0; pass < pairs.size(); ++pass) {
    for (size_t j = 0; j + 1 < pairs.size() - pass; ++j) {
      if (ToUtf16(pairs[j].first) > ToUtf16(pairs[j + 1].first)) Swap(pairs, j, j + 1);
    }
  }
  m_list->Clear();
  for (auto& [name, value] : pairs) m_list->Add(std::move(name), std::move(value));
}
