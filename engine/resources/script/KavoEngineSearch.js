// KavoEngine page script: search of the page's text.
    // ------------------------------------------------------------------
    // Search
    // ------------------------------------------------------------------

    var Search = {
        // Hits from number `first` (from 1), at most `maxHits`, each with
        // `context` characters of text either side of the keyword.
        run: function (keyword, first, maxHits, context, open, close) {
            var items = [];
            var wanted = collapseSpaces(keyword == null ? '' : keyword);
            if (wanted) {
                var index = TextIndex.get();
                var pattern = new RegExp(escapeRegExp(wanted).replace(/ /g, '\\s'), 'gi');
                var skip = Math.max(1, toInt(first, 1)) - 1;
                var limit = Math.max(0, toInt(maxHits, 0));
                var around = Math.max(0, toInt(context, 0));
                var match;
                while ((match = pattern.exec(index.text)) !== null && items.length < limit) {
                    if (skip > 0) {
                        skip--;
                        continue;
                    }
                    var item = Search.item(index, match.index, match[0].length, around, open, close);
                    if (item) {
                        items.push(item);
                    }
                }
            }
            return '<?xml version="1.0" encoding="UTF-8"?><result>' + items.join('') + '</result>';
        },

        item: function (index, at, length, around, open, close) {
            var start = TextIndex.startPoint(index, at);
            var end = TextIndex.endPoint(index, at + length);
            if (!start || !end) {
                return null;
            }
            var text = index.text;
            var shown = (text.slice(Math.max(0, at - around), at) + open + text.slice(at, at + length) +
                close + text.slice(at + length, at + length + around)).replace(/\n/g, ' ');
            return '<item><start>' + escapeXml(Cfi.fromPoint(start)) + '</start>' +
                '<end>' + escapeXml(Cfi.fromPoint(end)) + '</end>' +
                '<text>' + escapeXml(shown) + '</text>' +
                '<page>' + Layout.pageOfPoint(start) + '</page></item>';
        }
    };

