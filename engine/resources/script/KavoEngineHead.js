// KavoEngine page script, first part: opens the wrapper; shared constants, small helpers and the reports to the engine.
/*
 * KavoEngine page script.
 *
 * Linked into every page the engine builds from a spine item. The page puts
 * the book's body content two div levels below <body>; this script lays that
 * content out as pages (CSS columns, one page per column, along the content's
 * own direction and writing mode), keeps positions as EPUB CFIs and XPaths,
 * draws highlights, searches the text, cuts the page into sentences for
 * read-aloud, and reports clicks to the engine.
 *
 * The engine evaluates the calls of KavoEngine.HtmlCtrl and the jov_*
 * functions and reads back a string or a number. Results that carry several
 * values are joined by ";", "," or ":" and no field ever contains the
 * separator of its result. The script reports to the engine over the page's
 * web channel, with a report name ("touchstart:", "touchend:", "kavoscheme:",
 * "kavoimgscheme:", "ios-log:") and its payload.
 *
 * Positions:
 *  - A CFI here is the content-document part of an EPUB CFI, e.g.
 *    "/4/2[chap]/6/1:24": "/4" is the book's body, even steps are elements,
 *    odd steps are chunks of text between elements, ":n" is a character
 *    offset, "[id]" asserts an element's id. The two wrapper divs are not
 *    part of the path, so a CFI means the same place in the book's own file.
 *    Foreign CFIs ("epubcfi(/6/4!/4/2/1:0)", text assertions) are accepted.
 *  - An XPath names an element below "/HTML/BODY/DIV/DIV" (the book's body)
 *    with 1-based indexes among siblings of the same name where needed; its
 *    offset counts the characters of the element's text before the place.
 *
 * The script never changes the book's DOM: marks are drawn in a layer of
 * their own outside <body>, so positions stay valid while marks come and go.
 * A page whose formulas are typeset (KavoMath.js) draws each one in an
 * element added just before the book's own, hidden <math>; positions,
 * search and read-aloud pass the added elements by, so that they mean the
 * same place with or without the typeset formula.
 */
(function (global) {
    'use strict';

    if (global.KavoEngine && global.KavoEngine.HtmlCtrl) {
        return; // a page that links the script twice keeps the first copy
    }

    var doc = global.document;
    var TEXT_NODE = 3;
    var ELEMENT_NODE = 1;

    var LAYOUT_STYLE_ID = 'kavo-layout-style';
    var MARK_LAYER_ID = 'kavo-mark-layer';
    var TTS_MARK_ID = 'jov_tts_hl';
    // The search hit the reader chose, marked until the next choice or search.
    var FOUND_MARK_ID = 'kavo-found-hl';
    var FOUND_COLOUR = '#ff8c00';
    var DEFAULT_MARK_COLOUR = '#ffd700';
    var FILL_OPACITY = '0.35';
    var UNDERLINE_THICKNESS = 2;
    // Marks the elements the page adds to the content and the formulas they draw.
    var ADDED_ATTRIBUTE = 'data-kavo-added';
    var TYPESET_ATTRIBUTE = 'data-kavo-typeset';

    // ------------------------------------------------------------------
    // Small helpers
    // ------------------------------------------------------------------

    function toInt(value, fallback) {
        var n = parseInt(value, 10);
        return isNaN(n) ? fallback : n;
    }

    function collapseSpaces(text) {
        return String(text).replace(/\s+/g, ' ').trim();
    }

    // Link texts travel HTML-escaped; the engine decodes them again.
    function escapeHtml(text) {
        return String(text)
            .replace(/&/g, '&amp;')
            .replace(/</g, '&lt;')
            .replace(/>/g, '&gt;')
            .replace(/"/g, '&quot;')
            .replace(/'/g, '&#x27;');
    }

    // Characters XML 1.0 cannot carry are dropped, the rest escaped.
    function escapeXml(text) {
        return String(text)
            .replace(/[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]/g, '')
            .replace(/&/g, '&amp;')
            .replace(/</g, '&lt;')
            .replace(/>/g, '&gt;')
            .replace(/"/g, '&quot;')
            .replace(/'/g, '&apos;');
    }

    function escapeRegExp(text) {
        return String(text).replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    }

    // A text that is the last field of a ";"-joined result must not carry ";".
    function fieldText(text) {
        return String(text).replace(/;/g, '\uFF1B');
    }

    // Colours come as "#rrggbb"; anything else falls back to the default so
    // that no outside text reaches a style declaration.
    function safeColour(colour) {
        var text = String(colour == null ? '' : colour).trim();
        if (/^[0-9a-fA-F]{6}$/.test(text)) {
            text = '#' + text;
        }
        return /^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6})$/.test(text) ? text : DEFAULT_MARK_COLOUR;
    }

    function isWhitespaceText(node) {
        return !/\S/.test(node.data);
    }

    // ------------------------------------------------------------------
    // Reports to the engine
    // ------------------------------------------------------------------

    // Reports go over the page's web channel, which only a script of the
    // page's own top document can reach; book markup cannot send one. The
    // channel opens asynchronously, so reports made before it is open wait
    // in arrival order. A page without the channel (never one of the
    // engine's) reports nothing.
    var Report = {
        target: null,
        waiting: [],
        open: function () {
            var transport = global.qt && global.qt.webChannelTransport;
            if (!transport || typeof global.QWebChannel !== 'function') {
                Report.waiting = null;
                return;
            }
            new global.QWebChannel(transport, function (channel) {
                Report.target = channel.objects.kavo || null;
                var queued = Report.waiting || [];
                Report.waiting = null;
                queued.forEach(function (item) {
                    Report.send(item[0], item[1]);
                });
            });
        },
        send: function (prefix, payload) {
            if (Report.target) {
                Report.target.report(String(prefix), String(payload));
            } else if (Report.waiting) {
                Report.waiting.push([prefix, payload]);
            }
        },
        log: function (text) {
            Report.send('ios-log:', encodeURIComponent(String(text)));
        }
    };
    Report.open();

    // Public calls never throw into the engine: a failure is logged and the
    // call answers its documented failure value.
    function api(name, fn, failure) {
        return function () {
            try {
                return fn.apply(null, arguments);
            } catch (e) {
                Report.log('KavoEngine ' + name + ' failed: ' + (e && e.message ? e.message : e));
                return failure;
            }
        };
    }

