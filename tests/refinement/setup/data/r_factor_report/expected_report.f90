! Expected listing, summary, parameter-file lines and screen lines of the R-factor report of
! RFactorReport.FinalPassInFull: pattern 1, 1000 points of which 640 with Bragg contributions,
! 25 refined parameters, Rpa = 1, label "L.S.", cycle 7 of 7. The values of the two sets are
! those the test stores; the conventional Rexp and Chi2 are computed here as the report does.
! Regenerate in this directory:
!   gfortran expected_report.f90 -o /tmp/expected_report && /tmp/expected_report
program expected_report
  implicit none
  integer :: o, s, r, c, k, n, ncy, cycle, np(2), nbig(2)
  character(len=132) :: line
  character(len=80) :: heading(2)
  character(len=5) :: kw(3, 2)
  character(len=9) :: nsig(2)
  real :: rp(2), rwp(2), chi2(2), dw(2), rexp(2), dwexp(2), dev(2), devs(2), resid(2)
  real :: ydif(2), yobs(2), ycal(2), wyobs(2), crp(2), crwp(2), ynet(2), wynet(2), enp(2), nsg(2)
  real :: crexp, cchi2, gof, cond

  n = 1; ncy = 7; cycle = 7; cond = 1.234e-3
  nbig = [1000, 640]; np = [1000 - 25, 640 - 25]
  heading(1) = ' ==> RELIABILITY FACTORS WITH ALL NON-EXCLUDED POINTS FOR PATTERN:'
  heading(2) = ' ==> RELIABILITY FACTORS FOR POINTS WITH BRAGG CONTRIBUTIONS FOR PATTERN:'
  kw(:, 1) = ['RFAR ', 'RFAC ', 'DEVA ']
  kw(:, 2) = ['RFBR ', 'RFBC ', 'DEVB ']
  nsig = ['(A,F8.3) ', '(A,F12.3)']
  rp = [12.345, 14.1]; rwp = [15.61, 17.2]; chi2 = [3.61, 4.4]; dw = [0.8123, 12345.678]
  rexp = [8.21, 8.2]; dwexp = [1.9456, 1.93]; dev = [1234.5, 999.0]; devs = [2.345, 1.5]
  resid = [3456.7, 2800.0]; ydif = [12345.6, 9000.25]; yobs = [1.0e6, 6.5e5]
  ycal = [999876.5, 649000.0]; wyobs = [5.5e7, 3.1e7]; crp = [25.67, 30.1]; crwp = [28.9, 33.3]
  ynet = [4.8e5, 4.0e5]; wynet = [1.2e7, 1.0e7]; enp = [975.0, 615.0]; nsg = [57.123, -1234567.0]

  open(newunit=o, file='final_pass.out', status='replace')
  open(newunit=s, file='final_pass.sum', status='replace')
  open(newunit=r, file='final_pass.rpa', status='replace')
  open(newunit=c, file='final_pass.screen', status='replace')

  do k = 1, 2
    crexp = 100.0 * sqrt(enp(k) / wynet(k))
    cchi2 = (crwp(k) / crexp)**2
    gof = sqrt(resid(k) / real(nbig(k)))
    write(o, '(/,a,i3,/)') trim(heading(k)), n
    write(o, "(' => R-Factors: ',2G10.3,' Chi2:',G10.3,' DW-Stat.:',F8.4,'   Patt#:',I3)") &
        rp(k), rwp(k), chi2(k), dw(k), n
    write(o, "(' => Expected :          ',G10.3,26X,F8.4)") rexp(k), dwexp(k)
    write(o, "(' => Deviance :',G10.3,'     Dev*: ',G11.4)") dev(k), devs(k)
    write(o, "(' => GoF-index:',G9.2,'     Sqrt(Residual/N)')") gof
    if (k == 1) then
      write(line, "(' => R-Factors: ',2G10.3,' Chi2:',G10.3,' DW-Stat.:',F8.4,'   Patt#:',I3)") &
          rp(k), rwp(k), chi2(k), dw(k), n
      write(c, '(a)') trim(line)
      write(line, "(' => Expected :          ',G10.3,26X,F8.4)") rexp(k), dwexp(k)
      write(c, '(a)') trim(line)
      write(s, '(/,a,i3,/,/,2(a,i3))') trim(heading(k)), n, '  => Cycle:', cycle, ' => MaxCycle:', ncy
    else
      write(s, '(/,a,i3,/)') trim(heading(k)), n
    end if
    write(o, "(' => N-P+C: ',I5)") np(k)
    write(s, "(' => N-P+C: ',I5)") np(k)
    write(o, "(/,' =>    SumYdif       SumYobs      SumYcal      SumwYobsSQ     Residual    Condition',/,' ',6G14.4,/)") &
        ydif(k), yobs(k), ycal(k), wyobs(k), resid(k), cond
    write(o, "(/,' => Conventional Rietveld Rp,Rwp,Re and Chi2: ',3G10.3,G11.4,/," // &
        "' => (Values obtained using Ynet, but true sigma(y))',/,' =>  SumYnet, Sum(w Ynet**2): ',2G14.4,/)") &
        crp(k), crwp(k), crexp, cchi2, ynet(k), wynet(k)
    if (k == 1) then
      write(line, '(a,i4)') ' Conventional Rietveld R-factors for Pattern:', n
      write(c, '(a)') ' => ' // trim(line)
      write(line, '(A,G10.3,A,G10.3,A,F8.2,A,G10.3)') ' => Rp:', crp(k), ' Rwp:', crwp(k), ' Rexp:', crexp, &
          '                        Chi2:', cchi2
      write(c, '(a)') trim(line)
    end if
    write(s, "(' =>  R-factors (not corrected for background) for Pattern:',I3,/," // &
        "' => Rp:',G10.3,' Rwp:',G10.3,' Rexp:',F8.2,' Chi2:',G10.3,'  ',A,' refinement')") &
        n, rp(k), rwp(k), rexp(k), chi2(k), 'L.S.'
    write(s, "(' => Conventional Rietveld R-factors for Pattern:',I3,/," // &
        "' => Rp:',G10.3,' Rwp:',G10.3,' Rexp:',F8.2,' Chi2:',G10.3)") n, crp(k), crwp(k), crexp, cchi2
    write(s, "(' => Deviance: ',G10.3,'     Dev*  : ',G11.4,/,' => DW-Stat.: ',F9.4,'     DW-exp: ',F10.4)") &
        dev(k), devs(k), dw(k), dwexp(k)
    write(r, '(A,4G11.4)') kw(1, k), rp(k), rwp(k), rexp(k), chi2(k)
    write(r, '(A,4G11.4,I8)') kw(2, k), crp(k), crwp(k), crexp, cchi2, np(k)
    write(r, '(A,4G11.4)') kw(3, k), dev(k), devs(k), dw(k), dwexp(k)
    write(o, trim(nsig(k))) ' => N-sigma of the GoF: ', nsg(k)
    write(s, trim(nsig(k))) ' => N-sigma of the GoF: ', nsg(k)
  end do
  close(o); close(s); close(r); close(c)
end program expected_report
