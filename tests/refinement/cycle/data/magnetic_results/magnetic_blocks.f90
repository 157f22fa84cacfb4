! Expected listing (unit 7), summary (unit 8) and parameter-file (unit 2) lines of the magnetic
! blocks of the cycle results, for hand-set values v(a, k) = 0.1 k + 0.01 a of atom a and kind
! k, shifts d(k) = 0.001 k and standard deviations s(k) = 0.00456 k, in single precision:
!   cart_*   components along the cell axes: two chiral domains, atom M1 with its imaginary
!            part (M = 3.5, sM = 0.00123, Mi = 1.25, sMi = 0.0456), atom M2 without one
!            (M = 4.5, sM = 1.5: the deviation is written as computed, its fields widened
!            to I5 in the summary), then the moment restraints;
!   sph_*    spherical form, atom M1 with its imaginary part (components 1.1, 2.2, 3.3 and
!            0.4, 0.5, 0.6 with deviations 0.011, 0.022, 0.033 and 0.004, 0.005, 0.006);
!   hel_*    helical description, atom M1;
!   basis_*  basis-function coefficients, N_Bas = 10 (index 10 shows as an asterisk), atom M1;
!   user_*   user-defined parameters (Jbt 5), atom M1.
! gfortran magnetic_blocks.f90 -o blocks && ./blocks
program magnetic_blocks
  implicit none
  real :: v(2, 15), d(15), s(15), pop(2, 2), dp(2, 2), sp(2, 2)
  real :: chi2, s2, mean, rms, sm
  integer :: a, k, i, n, ind(10)
  character(len=6) :: lab(2)
  lab(1) = 'M1'; lab(2) = 'M2'
  do a = 1, 2
    do k = 1, 15
      v(a, k) = 0.1 * k + 0.01 * a
    end do
  end do
  do k = 1, 15
    d(k) = 0.001 * k
    s(k) = 0.00456 * k
  end do
  do i = 1, 2
    do k = 1, 2
      pop(i, k) = 0.1 * i + 0.2 * k
      dp(i, k) = 0.01 * i + 0.001 * k
      sp(i, k) = 0.002 * i + 0.0001 * k
    end do
  end do

  ! ------------------------------------------------------------- components along the axes
  open(7, file='cart_listing.txt', status='replace')
  open(8, file='cart_summary.txt', status='replace')
  open(2, file='cart_rpa.txt', status='replace')
  write(7, '(/,/,a,/)') ' ==>  MAGNETIC DOMAIN POPULATIONS (value, shift, sigma): '
  write(8, '(/,/,a,/)') ' ==>  MAGNETIC DOMAIN POPULATIONS (value, sigma): '
  do i = 1, 2
    write(7, '(a,i2,a,3f12.5)') '      Domain #', i, ' Pop:', pop(i, 1), dp(i, 1), sp(i, 1)
    write(7, '(a,i2,a,3f12.5)') ' Chir-Domain #', i, ' Pop:', pop(i, 2), dp(i, 2), sp(i, 2)
  end do
  write(7, '(a)') ' '
  do i = 1, 2
    write(8, '(a,i2,a,2f12.5)') '      Domain #', i, ' Pop:', pop(i, 1), sp(i, 1)
    write(8, '(a,i2,a,2f12.5)') ' Chir-Domain #', i, ' Pop:', pop(i, 2), sp(i, 2)
  end do
  write(8, '(a)') ' '
  write(7, '(2(/,/,a))') ' => Magnetic moment parameters, shifts, and standard deviations', &
       ' Atom        Mx     dMx    sMx     My     dMy    sMy     Mz     dMz    sMz      M         sM   MPhas dMPhas sMPhas'
  write(8, '(/,a,/,/,a,/)') ' ==> MAGNETIC MOMENT PARAMETERS:', &
       '  Name     Mx   sMx    My    sMy    Mz    sMz       M    sM     MPhas   sMPhas'
  ! M1 with its imaginary part
  a = 1
  write(8, '(1x,a,1x,3(f7.3,''('',i3,'')'',1x),2x,2(f7.4,''('',i4,'')'',3x))') lab(a), &
       (v(a, k), esd(s(k) * 1000.0), k = 6, 8), 3.5, esd(0.00123 * 10000.0), v(a, 12), esd(s(12) * 10000.0)
  write(2, '(a,a,5f10.5)') 'MOMR ', lab(a), (v(a, k), k = 6, 8), 3.5, v(a, 12)
  write(2, '(a,5f10.5)') 'SIGM     ', (s(k), k = 6, 8), 0.00123, s(12)
  write(7, '(1x,a,2x,3(3f7.3,1x),2(f8.4,1x),3f7.4)') lab(a), (v(a, k), d(k), s(k), k = 6, 8), 3.5, 0.00123, &
       v(a, 12), d(12), s(12)
  write(8, '(6x,3(f7.3,''('',i3,'')'',1x),2x,f7.4,''('',i4,'')'',a)') (v(a, k), esd(s(k) * 1000.0), k = 9, 11), &
       1.25, esd(0.0456 * 10000.0), '-> Imag. components'
  write(2, '(a,a,4f10.5)') 'MOMI ', lab(a), (v(a, k), k = 9, 11), 1.25
  write(2, '(a,4f10.5)') 'SIGM     ', (s(k), k = 9, 11), 0.0456
  write(7, '(9x,3(3f7.3,1x),2(f8.4,1x),3f7.4,a)') (v(a, k), d(k), s(k), k = 9, 11), 1.25, 0.0456, &
       v(a, 12), d(12), s(12), '-> Imaginary components'
  ! M2 without one; sM = 1.5 as computed, its summary field widened to I5
  a = 2
  write(8, '(1x,a,1x,3(f7.3,''('',i3,'')'',1x),2x,f7.4,''('',i5,'')'',3x,f7.4,''('',i4,'')'',3x)') lab(a), &
       (v(a, k), esd(s(k) * 1000.0), k = 6, 8), 4.5, esd(1.5 * 10000.0), v(a, 12), esd(s(12) * 10000.0)
  write(2, '(a,a,5f10.5)') 'MOMR ', lab(a), (v(a, k), k = 6, 8), 4.5, v(a, 12)
  write(2, '(a,5f10.5)') 'SIGM     ', (s(k), k = 6, 8), 1.5, s(12)
  write(7, '(1x,a,2x,3(3f7.3,1x),2(f8.4,1x),3f7.4)') lab(a), (v(a, k), d(k), s(k), k = 6, 8), 4.5, 1.5, &
       v(a, 12), d(12), s(12)
  ! moment restraints
  n = 3; mean = 0.456; rms = 0.0789; chi2 = 1.234; s2 = 4000.0
  sm = real(n) * chi2 * mean
  write(7, '(/,a,/,a,i2,a,e12.3,4x,a,f12.5,/,a,e12.3,/,a,e12.3)') ' => Restraints(mag):', &
       '         Sum{W(Mobs-Mcal)**2}/', n, ' =', mean, ' SM/S2 =', sm / s2, &
       '    SM=Chi2*Sum{W(Mobs-Mcal)**2} =', sm, '    S2=     Sum{w(yobs-ycal)**2} =', s2
  write(7, '(a,i2,a,f10.4)') '   Rms=Sqrt{Sum[Mobs-Mcal]**2/', n, '}=', rms
  write(8, '(/,a,/,a,i2,a,e12.3,4x,a,f12.5,/,a,e12.3,/,a,e12.3)') ' => Restraints(mag):', &
       '         Sum{W(Mobs-Mcal)**2}/', n, ' =', mean, ' SM/S2 =', sm / s2, &
       '    SM=Chi2*Sum{W(Mobs-Mcal)**2} =', sm, '    S2=     Sum{w(yobs-ycal)**2} =', s2
  write(8, '(a,i2,a,f10.4)') '   Rms=Sqrt{Sum[Mobs-Mcal]**2/', n, '}=', rms
  close(7); close(8); close(2)

  ! ------------------------------------------------------------- spherical form
  open(7, file='sph_listing.txt', status='replace')
  open(8, file='sph_summary.txt', status='replace')
  open(2, file='sph_rpa.txt', status='replace')
  a = 1
  write(7, '(/,/,a,/,/,a)') ' => Magnetic moment parameters, shifts, and standard deviations', &
       ' Atom         Mom     dMo     sMo      Ph      dPh     sPh     Tet      dTe     sTe   MPhas dMPhas sMPhas '
  write(8, '(/,a,/,/,a,/,a,/)') ' ==> MAGNETIC MOMENT PARAMETERS:', &
       '  Name        Mom     sMo     Phi     sPhi     Tet     sTet     MPhas   sMPhas', &
       '          Mx      sMx      My      sMy      Mz      sMz'
  write(7, '(1x,a,2x,3(3f8.3,1x),3f7.4)') lab(a), (v(a, k), d(k), s(k), k = 6, 8), v(a, 12), d(12), s(12)
  write(8, '(1x,a,1x,3(f8.3,''('',f6.3,'')'',1x),2x,f7.4,''('',i4,'')'')') lab(a), (v(a, k), s(k), k = 6, 8), &
       v(a, 12), esd(s(12) * 10000.0)
  write(2, '(a,a,4f10.5)') 'SPHR ', lab(a), (v(a, k), k = 6, 8), v(a, 12)
  write(2, '(a,4f10.5)') 'SIGM     ', (s(k), k = 6, 8), s(12)
  write(8, '(1x,a,1x,3(f8.3,''('',f6.3,'')'',1x))') '    ', 1.1, 0.011, 2.2, 0.022, 3.3, 0.033
  write(7, '(9x,3(3f8.3,1x),a)') (v(a, k), d(k), s(k), k = 9, 11), '-> Imaginary components'
  write(8, '(8x,3(f8.3,''('',f6.3,'')'',1x),''-> Imag. components'')') (v(a, k), s(k), k = 9, 11)
  write(2, '(a,a,3f10.5)') 'SPHI ', lab(a), (v(a, k), k = 9, 11)
  write(2, '(a,3f10.5)') 'SIGM     ', (s(k), k = 9, 11)
  write(8, '(6x,3(f8.3,''('',f6.3,'')'',1x),''-> Imag. components'',/)') 0.4, 0.004, 0.5, 0.005, 0.6, 0.006
  close(7); close(8); close(2)

  ! ------------------------------------------------------------- helical description
  open(7, file='hel_listing.txt', status='replace')
  open(8, file='hel_summary.txt', status='replace')
  a = 1
  write(7, '(/,/,a,/,a,/,a)') ' => Magnetic moment parameters, shifts, and standard deviations', &
       '  Atom     Mr       dMr       sMr        Mi       dMi       sMi       Chi      dChi      sChi', &
       '          Phi      dPhi      sPhi      Theta     dThet    sTheta      Phas    dPhas     sPhas'
  write(8, '(/,/,a,/,a,/,a)') ' => Magnetic moment parameters and standard deviations', &
       '   Atom       Mr        Mi       Chi       Phi     Theta      Phas', &
       '             sMr       sMi      sChi      sPhi    sTheta     sPhas'
  write(7, '(1x,a,9f10.6,/,9x,9f10.6,/,9x,9f10.6,/,9x,9f10.6)') lab(a), (v(a, k), d(k), s(k), k = 6, 10), &
       v(a, 12), d(12), s(12)
  write(8, '(1x,a,6(1x,f9.4),/,9x,6(1x,f9.4))') lab(a), (v(a, k), k = 6, 10), v(a, 12), (s(k), k = 6, 10), s(12)
  close(7); close(8)

  ! ------------------------------------------------------------- basis functions
  open(7, file='basis_listing.txt', status='replace')
  open(8, file='basis_summary.txt', status='replace')
  a = 1
  ind = (/0, 1, 0, 0, 1, 1, 0, 1, 0, 1/)
  write(7, '(/,5(a,/))') ' =>   Coefficients of basis vectors, shifts, and standard deviations:', &
       ' Atom        C1       dC1       sC1       C2       dC2       sC2        C3       dC3       sC3', &
       '             C4       dC4       sC4       C5       dC5       sC5        C6       dC6       sC6', &
       '             C7       dC7       sC7       C8       dC8       sC8        C9       dC9       sC9', &
       '          MPhas     dMPhas   sMPhas'
  write(8, '(/,/,a,/)') ' ==>  COEFFICIENTS OF BASIS VECTORS: '
  write(8, '(a)') '  =>  Real(0)-Imaginary(1) indicators of basis functions coefficients'
  write(8, '(6x,9(a,i1,a,i1,a))') ('  C', i, ':', ind(i), '  ', i = 1, 10)
  write(8, '(a)') ' '
  write(7, '(3x,a,9f10.6,/,9x,9f10.6,/,9x,9f10.6,/,9x,9f10.6)') lab(a), (v(a, k), d(k), s(k), k = 6, 11), &
       (v(a, k), d(k), s(k), k = 13, 15), v(a, 12), d(12), s(12)
  write(8, '(3x,a,3(1x,a,i1,a,f9.4,a,i4,a),/,9x,3(1x,a,i1,a,f9.4,a,i4,a),/,9x,3(1x,a,i1,a,f9.4,a,i4,a),/,' // &
       '10x,a,f9.4,a,i4,a)') lab(a), &
       ('C', k - 5, '=', v(a, k), '(', esd(s(k) * 10000.0), ')', k = 6, 11), &
       ('C', k - 6, '=', v(a, k), '(', esd(s(k) * 10000.0), ')', k = 13, 15), &
       'Phase/2pi=', v(a, 12), '(', esd(s(12) * 10000.0), ')'
  close(7); close(8)

  ! ------------------------------------------------------------- user-defined parameters
  open(7, file='user_listing.txt', status='replace')
  open(8, file='user_summary.txt', status='replace')
  a = 1
  write(7, '(/,5(a,/))') ' =>   User-defined Magnetic Parameters :', &
       ' Atom          P6       dP6       sp6        P7       dP7       sp7        P8       dP8       sp8', &
       '               P9       dP9       sp9       P10      dP10      sP10       P11      dP11      sP11', &
       '              P12      dP12      sP12       P13      dP13      sP13       P14      dP14      sP14', &
       '              P15      dP15      sP15'
  write(8, '(/,a,/,/,4(a,/))') ' ==>  User-defined Magnetic Parameters', &
       ' Name       P6       P7        P8        P9       P10       P11', &
       '           sP6      sP7       sP8       sP9      sP10      sP11', &
       '           P12      P13       P14       P15                    ', &
       '          sP12     sP13      sP14      sP15     '
  write(7, '(1x,a,9f10.6,/,9x,9f10.6,/,9x,9f10.6,/,9x,9f10.6)') lab(a), (v(a, k), d(k), s(k), k = 6, 15)
  write(8, '(1x,a,6(1x,f9.4),/,9x,6(1x,f9.4),/,9x,4(1x,f9.4),/,9x,4(1x,f9.4))') lab(a), (v(a, k), k = 6, 11), &
       (s(k), k = 6, 11), (v(a, k), k = 12, 15), (s(k), k = 12, 15)
  close(7); close(8)
contains

  include '../esd_digits.inc'
end program magnetic_blocks
