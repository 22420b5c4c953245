// The 68 functions of the turnstile vendor's device library, in one table.
//
// INNER_DLL_FUNCTIONS(X) calls X(Name, Parameters, Arguments) once per function:
// Name is the library's export, Parameters the parenthesised declaration and Arguments
// the same names as a call. Every function returns the library's result byte (0 = success).
// The table feeds the C++ interface (InnerDll.h), the loader that binds a real library
// and the simulator's C exports, so the three cannot drift apart.
//
// Widths: numbers are bytes, except the device number, the port, the clock values sent
// and the entry-forms code (int32). Texts are zero-terminated 8-bit Windows-1252.
// Outputs are pointers: bytes, an int32, one char, and the card area (16 characters
// and a terminating zero, see TBilhete::Card).
#pragma once

#include <cstdint>

// The table puts nothing between its entries, so X must bring its own semicolon, as
// INNER_DLL_DECLARE does. The parentheses around Parameters and Arguments keep their commas inside
// one macro argument, and a function without parameters needs () for both. Arguments must follow
// the order of Parameters: many neighbours share a type, so a swap would compile and pass wrong
// values. Each line but the last ends in a backslash, and notes inside must be block comments,
// since a line comment would swallow the rest of the table. Adding or removing an entry also means
// changing the count asserted in InnerDll.h.
#define INNER_DLL_FUNCTIONS(X)                                                                     \
  /* Port */                                                                                       \
  X(DefinirTipoConexao, (uint8_t Tipo), (Tipo))                                                    \
  X(AbrirPortaComunicacao, (int32_t Porta), (Porta))                                               \
  X(FecharPortaComunicacao, (), ())                                                                \
  /* Clock, model */                                                                               \
  X(ReceberRelogio,                                                                                \
    (int32_t Inner, uint8_t * Dia, uint8_t * Mes, uint8_t * Ano, uint8_t * Hora, uint8_t * Minuto, \
     uint8_t * Segundo),                                                                           \
    (Inner, Dia, Mes, Ano, Hora, Minuto, Segundo))                                                 \
  X(EnviarRelogio,                                                                                 \
    (int32_t Inner, int32_t Dia, int32_t Mes, int32_t Ano, int32_t Hora, int32_t Minuto,           \
     int32_t Segundo),                                                                             \
    (Inner, Dia, Mes, Ano, Hora, Minuto, Segundo))                                                 \
  X(ReceberVersaoFirmware6xx,                                                                      \
    (int32_t Inner, uint8_t * Modelo, uint8_t * Rele, uint8_t * Versao, uint8_t * VersaoMenor,     \
     uint8_t * Variacao, uint8_t * Teclado, uint8_t * Leitores),                                   \
    (Inner, Modelo, Rele, Versao, VersaoMenor, Variacao, Teclado, Leitores))                       \
  /* Configuration, staged and then sent by EnviarConfiguracoes */                                 \
  X(DefinirPadraoCartao, (uint8_t Padrao), (Padrao))                                               \
  X(DefinirQuantidadeDigitosCartao, (uint8_t Quantidade), (Quantidade))                            \
  X(InserirQuantidadeDigitoVariavel, (uint8_t Digitos), (Digitos))                                 \
  X(ConfigurarInnerOnLine, (), ())                                                                 \
  X(ConfigurarInnerOffLine, (), ())                                                                \
  X(ConfigurarLeitor1, (uint8_t Funcao), (Funcao))                                                 \
  X(ConfigurarLeitor2, (uint8_t Funcao), (Funcao))                                                 \
  X(ConfigurarAcionamento1, (uint8_t Funcao, uint8_t Tempo), (Funcao, Tempo))                      \
  X(ConfigurarAcionamento2, (uint8_t Funcao, uint8_t Tempo), (Funcao, Tempo))                      \
  X(ConfigurarTipoLeitor, (uint8_t Tipo), (Tipo))                                                  \
  X(DefinirNumeroCartaoMaster, (const char* Master), (Master))                                     \
  X(HabilitarTeclado, (uint8_t Habilita, uint8_t Ecoar), (Habilita, Ecoar))                        \
  X(ConfigurarWiegandDoisLeitores, (uint8_t Habilita, uint8_t ExibirMensagem),                    \
    (Habilita, ExibirMensagem))                                                                    \
  X(RegistrarAcessoNegado, (uint8_t Registrar), (Registrar))                                       \
  X(DefinirFuncaoDefaultLeitoresProximidade, (uint8_t Funcao), (Funcao))                           \
  X(DefinirFuncaoDefaultSensorBiometria, (uint8_t Funcao), (Funcao))                               \
  X(ReceberDataHoraDadosOnLine, (uint8_t Habilita), (Habilita))                                    \
  X(ConfigurarBioVariavel, (uint8_t Habilita), (Habilita))                                         \
  X(DefinirTipoListaAcesso, (uint8_t Tipo), (Tipo))                                                \
  X(EnviarConfiguracoes, (int32_t Inner), (Inner))                                                 \
  /* Automatic switch between on-line and off-line mode */                                         \
  X(HabilitarMudancaOnLineOffLine, (uint8_t Modo, uint8_t Tempo), (Modo, Tempo))                   \
  X(DefinirConfiguracaoTecladoOnLine,                                                              \
    (uint8_t Digitos, uint8_t Eco, uint8_t Tempo, uint8_t Posicao), (Digitos, Eco, Tempo, Posicao)) \
  X(DefinirEntradasMudancaOnLine, (int32_t Entradas), (Entradas))                                  \
  X(DefinirEntradasMudancaOffLine,                                                                 \
    (uint8_t Teclado, uint8_t Leitor1, uint8_t Leitor2, uint8_t Catraca),                          \
    (Teclado, Leitor1, Leitor2, Catraca))                                                          \
  X(DefinirEntradasMudancaOffLineComBiometria,                                                     \
    (uint8_t Teclado, uint8_t Leitor1, uint8_t Leitor2, uint8_t Verificacao,                      \
     uint8_t Identificacao),                                                                       \
    (Teclado, Leitor1, Leitor2, Verificacao, Identificacao))                                       \
  X(DefinirMensagemPadraoMudancaOffLine, (uint8_t Exibir, const char* Mensagem),                  \
    (Exibir, Mensagem))                                                                            \
  X(DefinirMensagemPadraoMudancaOnLine, (uint8_t Exibir, const char* Mensagem),                   \
    (Exibir, Mensagem))                                                                            \
  X(EnviarConfiguracoesMudancaAutomaticaOnLineOffLine, (int32_t Inner), (Inner))                   \
  /* Off-line texts */                                                                             \
  X(DefinirMensagemEntradaOffLine, (uint8_t Exibir, const char* Mensagem), (Exibir, Mensagem))     \
  X(DefinirMensagemSaidaOffLine, (uint8_t Exibir, const char* Mensagem), (Exibir, Mensagem))       \
  X(DefinirMensagemPadraoOffLine, (uint8_t Exibir, const char* Mensagem), (Exibir, Mensagem))      \
  X(EnviarMensagensOffLine, (int32_t Inner), (Inner))                                              \
  /* Collector */                                                                                  \
  X(DefinirMensagemApresentacaoEntrada, (uint8_t Exibir, const char* Mensagem),                   \
    (Exibir, Mensagem))                                                                            \
  X(DefinirMensagemApresentacaoSaida, (uint8_t Exibir, const char* Mensagem), (Exibir, Mensagem))  \
  X(InserirHorarioMudancaEntrada,                                                                  \
    (uint8_t Horario, uint8_t Dia, uint8_t Faixa, uint8_t Hora, uint8_t Minuto, uint8_t Funcao),   \
    (Horario, Dia, Faixa, Hora, Minuto, Funcao))                                                   \
  X(InserirHorarioMudancaSaida,                                                                    \
    (uint8_t Horario, uint8_t Dia, uint8_t Faixa, uint8_t Hora, uint8_t Minuto, uint8_t Funcao),   \
    (Horario, Dia, Faixa, Hora, Minuto, Funcao))                                                   \
  X(EnviarBufferEventosMudancaAuto, (int32_t Inner), (Inner))                                      \
  /* Access lists */                                                                               \
  X(InserirHorarioAcesso,                                                                          \
    (uint8_t Horario, uint8_t Dia, uint8_t Faixa, uint8_t Hora, uint8_t Minuto),                   \
    (Horario, Dia, Faixa, Hora, Minuto))                                                           \
  X(EnviarHorariosAcesso, (int32_t Inner), (Inner))                                                \
  X(InserirUsuarioListaAcesso, (const char* Cartao, uint8_t Horario), (Cartao, Horario))           \
  X(EnviarListaAcesso, (int32_t Inner), (Inner))                                                   \
  /* Stored tickets */                                                                             \
  X(ReceberQuantidadeBilhetes, (int32_t Inner, int32_t * Quantidade), (Inner, Quantidade))         \
  X(ColetarBilhete,                                                                                \
    (int32_t Inner, uint8_t * Tipo, uint8_t * Dia, uint8_t * Mes, uint8_t * Ano, uint8_t * Hora,   \
     uint8_t * Minuto, char* Cartao),                                                              \
    (Inner, Tipo, Dia, Mes, Ano, Hora, Minuto, Cartao))                                            \
  /* On-line */                                                                                    \
  X(EnviarFormasEntradasOnLine,                                                                    \
    (int32_t Inner, uint8_t Digitos, uint8_t Eco, int32_t Entradas, uint8_t Tempo,                 \
     uint8_t Posicao),                                                                             \
    (Inner, Digitos, Eco, Entradas, Tempo, Posicao))                                               \
  X(EnviarMensagemPadraoOnLine, (int32_t Inner, uint8_t Exibir, const char* Mensagem),            \
    (Inner, Exibir, Mensagem))                                                                     \
  X(ReceberDadosOnLine,                                                                            \
    (int32_t Inner, uint8_t * Origem, char* Complemento, char* Cartao, uint8_t * Dia,              \
     uint8_t * Mes, uint8_t * Ano, uint8_t * Hora, uint8_t * Minuto, uint8_t * Segundo),           \
    (Inner, Origem, Complemento, Cartao, Dia, Mes, Ano, Hora, Minuto, Segundo))                    \
  X(ReceberDadosOnLine_ComLetras,                                                                  \
    (int32_t Inner, uint8_t * Origem, char* Complemento, char* Cartao, uint8_t * Dia,              \
     uint8_t * Mes, uint8_t * Ano, uint8_t * Hora, uint8_t * Minuto, uint8_t * Segundo),           \
    (Inner, Origem, Complemento, Cartao, Dia, Mes, Ano, Hora, Minuto, Segundo))                    \
  /* Release */                                                                                    \
  X(LiberarCatracaEntrada, (int32_t Inner), (Inner))                                               \
  X(LiberarCatracaEntradaInvertida, (int32_t Inner), (Inner))                                      \
  X(LiberarCatracaSaida, (int32_t Inner), (Inner))                                                 \
  X(LiberarCatracaSaidaInvertida, (int32_t Inner), (Inner))                                        \
  X(LiberarCatracaDoisSentidos, (int32_t Inner), (Inner))                                          \
  /* Signals */                                                                                    \
  X(AcionarBipCurto, (int32_t Inner), (Inner))                                                     \
  X(AcionarBipLongo, (int32_t Inner), (Inner))                                                     \
  X(PingOnLine, (int32_t Inner), (Inner))                                                          \
  X(LigarLedVermelho, (int32_t Inner), (Inner))                                                    \
  X(DesligarLedVermelho, (int32_t Inner), (Inner))                                                 \
  X(AcionarRele1, (int32_t Inner), (Inner))                                                        \
  X(AcionarRele2, (int32_t Inner), (Inner))                                                        \
  X(DesabilitarRele1, (int32_t Inner), (Inner))                                                    \
  X(DesabilitarRele2, (int32_t Inner), (Inner))                                                    \
  X(LigarBackLite, (int32_t Inner), (Inner))

// The size of the card area that ColetarBilhete and ReceberDadosOnLine write into.
inline constexpr int InnerCardAreaSize = 17;
