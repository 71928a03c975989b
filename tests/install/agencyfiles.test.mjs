// The files of the agency's report server and map hosts as `cmake --install --component
// agency` lays them out, served by a plain web server with the rules of their README, in
// headless Chromium: the program's map host page of each provider draws the map on the
// stations' area and takes a marker, and an HTML report of the program shows its map with
// a marker per station. Every host name resolves to that one server, as on an agency
// whose report server is also its map host.
//
//   node agencyfiles.test.mjs --cmake PATH --build DIR --make-report PATH --web-modules DIR
//                             --map-pages DIR [--screenshots DIR]
//
// With --screenshots the map of provider GOOGLE with its marker and the report are
// pictured there.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { createServer } from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const options = {};
for (let i = 2; i < process.argv.length; i += 2)
    options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const name of ['cmake', 'build', 'make-report', 'web-modules', 'map-pages'])
    assert.ok(options[name], `--${name} is required`);

const { chromium } = createRequire(path.resolve(options['web-modules'], 'x.js'))('playwright-core');

let folder, htdocs, server, browser;
const served = [];

// The web server of the README: htdocs/ as the document root, the exact path /maps from
// maps.js, the provider APIs without a file name extension as scripts, the report map
// API readable from any origin. The program's map host pages come from the host
// "desktop.test", as the program writes them into its browser.
function serveAgencyFiles() {
    const types = { '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png', '.html': 'text/html' };
    const scripts = new Set(['/maps', '/maps/api/js', '/ajaxymap', '/mapcontrol/mapcontrol.ashx']);
    return new Promise((resolve) => {
        const http = createServer((request, response) => {
            const url = new URL(request.url, 'http://x');
            const host = String(request.headers.host).replace(/:\d+$/, '');
            served.push(`${host}${url.pathname}`);
            const root = host === 'desktop.test' ? options['map-pages'] : htdocs;
            const name = url.pathname === '/maps' ? '/maps.js' : url.pathname;
            const file = path.join(root, decodeURIComponent(name));
            if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
                response.writeHead(404);
                response.end();
                return;
            }
            const headers = { 'Content-Type': scripts.has(url.pathname) ? 'text/javascript'
                                                                            : types[path.extname(file)] || 'text/plain' };
            if (url.pathname === '/maps' || url.pathname === '/maps/leaflet.css')
                headers['Access-Control-Allow-Origin'] = '*';
            response.writeHead(200, headers);
            fs.createReadStream(file).pipe(response);
        });
        http.listen(0, '127.0.0.1', () => resolve(http));
    });
}

before(async () => {
    folder = fs.mkdtempSync(path.join(os.tmpdir(), 'stradex-agency-'));
    execFileSync(options.cmake, ['--install', options.build, '--component', 'agency', '--prefix', folder],
        { stdio: 'ignore' });
    htdocs = path.join(folder, 'share', 'stradex', 'agency', 'htdocs');
    server = await serveAgencyFiles();
    browser = await chromium.launch({
        executablePath: '/usr/bin/chromium',
        args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync',
               `--host-resolver-rules=MAP * 127.0.0.1:${server.address().port}`],
    });
});

after(async () => {
    if (browser)
        await browser.close();
    if (server)
        server.close();
    if (folder)
        fs.rmSync(folder, { recursive: true, force: true });
});

for (const provider of ['google', 'yahoo', 'microsoft']) {
    test(`the map host page of provider ${provider} draws the map on the stations' area and takes a marker`, async () => {
        const errors = [];
        const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
        page.on('pageerror', (e) => errors.push(e.message));
        await page.goto(`http://desktop.test/page-${provider}.html`);
        await page.waitForFunction(() => document.readyState === 'complete');

        const map = await page.evaluate(() => ({
            drawn: typeof zarnMap !== 'undefined' && zarnMap !== null,
            area: typeof ZARN_AREA !== 'undefined' ? ZARN_AREA : null,
            centre: zarnMap ? [zarnMap.getCenter().lat, zarnMap.getCenter().lng] : null,
            attributes: getMapAttributes(),
            // leaflet.css places the panes; without it they stay in the page's flow.
            paneStyle: getComputedStyle(document.querySelector('.leaflet-map-pane')).position,
        }));
        assert.ok(map.drawn, 'the map script found no map library or provider settings');
        assert.match(map.attributes, new RegExp(`provider=${provider.toUpperCase()}`));
        assert.equal(map.paneStyle, 'absolute');
        assert.ok(Array.isArray(map.area), 'the map script does not open on the stations\' area');
        const [[south, west], [north, east]] = map.area;
        assert.ok(south < north && west < east);
        assert.ok(map.centre[0] > south && map.centre[0] < north && map.centre[1] > west && map.centre[1] < east);

        const lat = (south + north) / 2, lon = (west + east) / 2;
        await page.evaluate(([lat, lon]) => addMarker(lat, lon,
            createHtmlContent('0123456', 'SRI 1', '1.25', 'Town', 'Main Street', 5000, '')), [lat, lon]);
        const marker = page.locator('#map .leaflet-marker-icon');
        await marker.waitFor();
        await page.waitForFunction(() => document.querySelector('#map .leaflet-marker-icon').complete);
        assert.ok(await marker.evaluate((img) => img.naturalWidth > 0), 'the marker picture did not load');
        assert.ok(served.some((p) => p.endsWith('/lib/leaflet/images/marker-icon.png')));
        if (options.screenshots && provider === 'google')
            await page.screenshot({ path: path.join(options.screenshots, 'agency-map.png') });
        assert.deepEqual(errors, []);
        await page.close();
    });
}

test('an HTML report of the program loads its map from /maps and shows a marker per station', async () => {
    const report = path.join(folder, 'report', 'stations.html');
    fs.mkdirSync(path.dirname(report));
    execFileSync(options['make-report'], [report, '--site', 'http://reports.agency.test:80'], { stdio: 'ignore' });
    const errors = [];
    const page = await browser.newPage({ viewport: { width: 1000, height: 1000 } });
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(pathToFileURL(report).href);
    await page.waitForFunction(() => document.getElementById('_filterText0') && window.jQuery);
    const stations = await page.evaluate(() => document.getElementById('details_table').tBodies[0].rows.length);
    assert.ok(stations > 0);
    await page.waitForFunction((n) => document.querySelectorAll('#map .leaflet-marker-icon').length === n, stations);
    assert.ok(served.includes('reports.agency.test/maps'));
    assert.equal(await page.evaluate(() => getComputedStyle(document.querySelector('#map .leaflet-map-pane')).position),
        'absolute');
    if (options.screenshots) {
        await page.click('#sh');
        await page.waitForTimeout(500);
        await page.screenshot({ path: path.join(options.screenshots, 'agency-report-map.png') });
    }
    assert.deepEqual(errors, []);
    await page.close();
});
