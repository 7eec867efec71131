/*
 * Typesets the MathML of a page, which the web engine cannot lay out.
 *
 * The engine links this script only into pages whose body holds <math>,
 * and only when MathJax is installed. It loads MathJax from the engine's
 * own scheme (the system's copy, nothing from outside) and has it draw
 * every formula as SVG. The book's <math> element stays where it is: the
 * drawing goes into a <kavo-math> element added just before it, and the
 * formula itself is hidden once it is drawn, so that positions inside the
 * book mean the same with or without the typesetter (the page script
 * passes added elements by).
 *
 * `KavoMath.state` is "loading" until every formula is drawn ("done") or
 * the typesetter could not run ("failed": the formulas stay as text); the
 * engine lays the page out only after that. `KavoMath.added` tells the page
 * script that the content holds added elements.
 */
(function (global) {
    'use strict';

    if (global.KavoMath) {
        return;
    }

    var doc = global.document;
    var MATHML = 'http://www.w3.org/1998/Math/MathML';
    var ADDED_ATTRIBUTE = 'data-kavo-added';
    var TYPESET_ATTRIBUTE = 'data-kavo-typeset';
    var ROOT = 'kavoengine:/mathjax';

    var KavoMath = { state: 'loading', added: false };
    global.KavoMath = KavoMath;
    var boxes = [];

    function finish(state) {
        if (KavoMath.state === 'loading') {
            KavoMath.state = state;
        }
    }

    // The book's formulas, outermost only: MathML elements, and "m:math"
    // written with a prefix, which the HTML reader keeps as an unknown element.
    function formulas() {
        var found = [];
        var all = doc.body ? doc.body.getElementsByTagName('*') : [];
        for (var i = 0; i < all.length; i++) {
            var element = all[i];
            var name = String(element.localName || '').toLowerCase();
            if (name !== 'math' && !/:math$/.test(name)) {
                continue;
            }
            var nested = false;
            for (var p = element.parentElement; p && !nested; p = p.parentElement) {
                nested = found.indexOf(p) >= 0;
            }
            if (!nested) {
                found.push(element);
            }
        }
        return found;
    }

    function source(element) {
        return element.namespaceURI === MATHML ? new global.XMLSerializer().serializeToString(element)
            : element.outerHTML;
    }

    function isDisplay(element) {
        return String(element.getAttribute('display') || element.getAttribute('mode') || '').toLowerCase() ===
            'block' || String(element.getAttribute('mode') || '').toLowerCase() === 'display';
    }

    // One added element per formula, holding the formula's source for the
    // typesetter, which draws in front of it.
    function prepare() {
        formulas().forEach(function (formula) {
            var box = doc.createElement('kavo-math');
            box.setAttribute(ADDED_ATTRIBUTE, '');
            var display = isDisplay(formula);
            if (display) {
                box.className = 'kavo-math-display';
            }
            var script = doc.createElement('script');
            script.type = display ? 'math/mml; mode=display' : 'math/mml';
            script.text = source(formula);
            box.appendChild(script);
            formula.parentNode.insertBefore(box, formula);
            boxes.push({ box: box, formula: formula });
            KavoMath.added = true;
        });
    }

    // A drawn formula replaces the book's on screen; one the typesetter could
    // not draw keeps its text.
    function settle() {
        boxes.forEach(function (entry) {
            if (entry.box.querySelector('.MathJax_SVG, .MathJax_SVG_Display')) {
                entry.formula.setAttribute(TYPESET_ATTRIBUTE, '');
            } else if (entry.box.parentNode) {
                entry.box.parentNode.removeChild(entry.box);
            }
        });
        boxes = boxes.filter(function (entry) { return !!entry.box.parentNode; });
        KavoMath.added = boxes.length > 0;
    }

    function fail() {
        boxes.forEach(function (entry) {
            if (entry.box.parentNode) {
                entry.box.parentNode.removeChild(entry.box);
            }
            entry.formula.removeAttribute(TYPESET_ATTRIBUTE);
        });
        boxes = [];
        KavoMath.added = false;
        finish('failed');
    }

    function typeset() {
        var MathJax = global.MathJax;
        var elements = boxes.map(function (entry) { return entry.box; });
        MathJax.Hub.Queue(['Typeset', MathJax.Hub, elements], function () {
            settle();
            finish('done');
        });
    }

    // MathJax reads this object as its configuration when it loads. It
    // typesets nothing by itself, shows no messages or menus, adds no
    // hidden copies of the formulas, and keeps each formula's glyphs in its
    // own drawing, so nothing is added outside the formulas' elements but
    // its hidden measuring box.
    global.MathJax = {
        skipStartupTypeset: true,
        messageStyle: 'none',
        showProcessingMessages: false,
        showMathMenu: false,
        showMathMenuMSIE: false,
        jax: ['input/MathML', 'output/SVG'],
        extensions: [],
        MathML: { extensions: [] },
        menuSettings: { zoom: 'None', assistiveMML: false, CHTMLpreview: false },
        SVG: {
            useGlobalCache: false,
            useFontCache: true,
            EqnChunk: 1000,
            EqnChunkFactor: 1,
            EqnChunkDelay: 0,
            linebreaks: { automatic: false },
            styles: {
                // The reader's alignment and indent rules leave the formulas alone.
                '#jov_content .MathJax_SVG_Display, #jov_content .MathJax_SVG_Display *': {
                    'text-indent': '0 !important'
                },
                '#jov_content .MathJax_SVG_Display': { 'text-align': 'center !important' },
                '[data-kavo-typeset]': { display: 'none !important' }
            }
        },
        AuthorInit: function () {
            var Hub = global.MathJax.Hub;
            // A file of the typesetter that does not come gives up soon.
            global.MathJax.Ajax.timeout = 5000;
            Hub.Register.MessageHook('file load error', function () {
                fail();
            });
            Hub.Register.StartupHook('End', typeset);
        }
    };

    var loader = doc.createElement('script');
    loader.src = ROOT + '/MathJax.js';
    loader.onerror = fail;
    // A typesetter that loaded but did not start (a broken copy) leaves
    // this object as it was.
    loader.onload = function () {
        if (!global.MathJax || !global.MathJax.Hub) {
            fail();
        }
    };

    function start() {
        prepare();
        if (!boxes.length) {
            finish('done');
            return;
        }
        (doc.head || doc.documentElement).appendChild(loader);
    }

    if (doc.readyState === 'loading') {
        doc.addEventListener('DOMContentLoaded', start);
    } else {
        start();
    }
})(window);
