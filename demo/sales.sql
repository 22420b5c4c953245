-- The demo's point-of-sale rows: branch 0001, cash register 101, four turnstiles.
-- @TODAY@ and @YESTERDAY@ become those days at midnight when the database is made.

-- The turnstiles of the cash register; the first row's texts serve all of them.
-- Turnstile 5 belongs to another cash register and is not started here.
INSERT INTO CATRACA VALUES ('0001', '101', '1', '3570', '  BOM APETITE!    VOLTE SEMPRE', ' ACESSO NEGADO  PROCURE O CAIXA');
INSERT INTO CATRACA VALUES ('0001', '101', '2', '3570', '', '');
INSERT INTO CATRACA VALUES ('0001', '101', '3', '3570', '', '');
INSERT INTO CATRACA VALUES ('0001', '101', '4', '3570', '', '');
INSERT INTO CATRACA VALUES ('0001', '102', '5', '3570', '', '');

-- Configuration rows (item indexes of the configuration window):
--  1: entry turnstile, QR-code reader             (IDEQUIPAMENTO 2, IDTPLEITOR 5)
--  2: entry turnstile, comanda cards, Wiegand FC  (2, 3)
--  3: two-way turnstile, one proximity reader     (1, 1): it asks the direction
--  4: exit turnstile, Wiegand FC                  (3, 3): it goes silent in the scenario
INSERT INTO INNERCFG VALUES ('0001', '1', '2', '5', '16', '1', '0', '5', '0', '1', '5', 'N', 'N', '2');
INSERT INTO INNERCFG VALUES ('0001', '2', '2', '3', '10', '1', '0', '5', '0', '1', '5', 'N', 'N', '2');
INSERT INTO INNERCFG VALUES ('0001', '3', '1', '1', '10', '3', '2', '5', '0', '1', '5', 'N', 'S', '2');
INSERT INTO INNERCFG VALUES ('0001', '4', '3', '3', '10', '2', '1', '5', '0', '1', '5', 'N', 'N', '2');

-- QR codes name cash register, sale and item: 101 0000000001 001 is today's, 101
-- 0000000002 001 yesterday's.
INSERT INTO VENDA VALUES ('0001', '101', '0000000001', '@TODAY@');
INSERT INTO VENDA VALUES ('0001', '101', '0000000002', '@YESTERDAY@');
INSERT INTO ITEMVENDA VALUES ('0001', '101', '0000000001', '001', 'N');
INSERT INTO ITEMVENDA VALUES ('0001', '101', '0000000002', '001', 'N');

-- Comanda 123 is open; comanda 456 is closed (X), and card 4567 belongs to it.
INSERT INTO COMANDAVEN VALUES ('0001', '0000000123', 'A');
INSERT INTO COMANDAVEN VALUES ('0001', '0000000456', 'X');
INSERT INTO COMANDAVEK VALUES ('0001', '4567', '0000000456');
