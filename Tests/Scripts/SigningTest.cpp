#include "Scripts/Main/DictoryDeal.h"
#include "Scripts/Main/MyCrpty.h"
#include "Tests/Support/Fixture.h"

namespace {

// The signatures come from: printf '<signed text>' | openssl dgst -sha256 -hmac <hmacKey>
class SigningTest : public Fixture {
 protected:
  SigningTest() {
    AppSettings::Load(
        Json::Parse(R"({"serverUrl": "https://127.0.0.1/", "emailAddr": "", "eventTokens": {},
        "appKey": "0123456789abcdef0123456789abcdef", "hmacKey": "fedcba9876543210fedcba9876543210"})"));
  }
};

TEST_F(SigningTest, SortsSignsAndPutsTheSignatureWhereTheKeyStood) {
  const std::tuple<TextMap, std::string, std::string> rows[]{
      {{}, "sign ", "acb12356e35362a1c68a78c0da1c37772c07b9191d51d37b9bf965859ff96f6d"},
      {{{"b", "2"}, {"a", ""}},
       "a b sign ",
       "73a11b9c635a73054bb7559662e4bb0652bd6730516e12c8029e91f891e33144"},
      {{{"z", "9"}, {"m", "1"}},
       "sign m z ",
       "897c42494cdc14a636070108d710892665b7cbfcdd43ca531bb6e4308528f1eb"},
      {{{"z", "9"}, {"sign", "old"}},
       "sign z ",
       "90d52106f47c9af77cf8f6f0a7daa3f61a88adaa489674829c64101500cdc380"},
      {{{"q", "a&b=中"}},
       "sign q ",
       "2de3ee0c24d73d70c7c957b2e9ccb66e174a9a652b88714f5e3f803e44f833a2"},
      {{{"Ａ", "4"}, {"😀", "5"}, {"a", "1"}, {"_", "3"}, {"B", "2"}},
       "B _ a sign 😀 Ａ ",
       "74229bbc2d4507bb69889e04f601db26d2a5d8eed10c27b83e4fcdddd6df0ea1"},
  };
  for (const auto& [pairs, order, signature] : rows) {
    const auto signedMap = DictortyDeal::Instance().AdapterParamsSignature(pairs);
    std::string keys;
    for (const auto& [key, value] : signedMap->Pairs()) keys += key + " ";
    EXPECT_EQ(keys, order);
    EXPECT_EQ(signedMap->Find("sign"), signature);
    EXPECT_EQ(TakeLog(), "I brisklyne-code-log: test123123_Sign???: " + signature + "\n");
  }
  EXPECT_EQ(MyCrpty::HmacEncryptSession("\xED\xA0\x80"),  // a lone surrogate counts as U+FFFD
            "4bc1e30cce031d24fa8ab603b4e3e17f60610fdccc8ccecd0a4d306216d61d00");
}

TEST_F(SigningTest, RefusesTheKeyKeyAndSortsOnlyTheLatestMap) {
  DictortyDeal& signer = DictortyDeal::Instance();
  EXPECT_THROW(signer.MapSort(), std::logic_error);
  EXPECT_THAT([&] { signer.AdapterParamsSignature({{"key", "1"}}); }, Fails("occurs twice"));
  EXPECT_EQ(Log(), "");

  const auto earlier = signer.AdapterParamsSignature({{"m", "1"}});
  const auto latest = signer.AdapterParamsSignature({{"m", "1"}});
  signer.MapSort();
  EXPECT_EQ(earlier->Pairs()[0].first, "sign");
  EXPECT_EQ(latest->Pairs()[0].first, "m");
}

template <class Settings>
constexpr bool showsAKey = requires(Settings settings) {
  settings.appKey;
}
|| requires(Settings settings) { settings.hmacKey; };

TEST_F(SigningTest, AModuleCanNeitherReadNorReplaceTheKeys) {
  EXPECT_FALSE(showsAKey<AppSettings>);
  const std::string signature = MyCrpty::HmacEncrypt("");
  StartEngine();
  EXPECT_THAT([&] { AppSettings::Load(Json::Parse(ReadFile(server.SettingsFile()))); },
              Fails("engine"));
  EXPECT_EQ(MyCrpty::HmacEncrypt(""), signature);
}

}  // namespace
